// The one way the manager calls into a network's library: a library that throws is a network
// that failed, so the priority list goes on to the next one and the game never notices.
#include "ads/AdsManager.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {

bool AdsManager::NetworkCall(std::string_view network, std::string_view call,
                             const std::function<void()>& work) {
    std::string failure;
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "unknown exception";
    }
    // Loads are asked again at every placement and after every show, and a broken library
    // throws from all of them: one line per network and kind of call ("AdMob load") is the
    // news, the rest would only fill the log.
    const std::size_t verb = call.rfind(' ');
    std::string family(network);
    family += " ";
    family += verb == std::string_view::npos ? call : call.substr(verb + 1);
    if (throwingCalls_.insert(std::move(family)).second) {
        runtime().ReportError(*this, std::string(network) + " " + std::string(call), failure);
    }
    return false;
}

}  // namespace trainsim
