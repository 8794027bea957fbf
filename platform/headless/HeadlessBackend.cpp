#include "platform/headless/HeadlessBackend.h"

#include "platform/Platform.h"

namespace trainsim {

HeadlessBackend::HeadlessBackend(Platform& platform)
    : urls_(std::make_shared<std::vector<std::string>>()) {
    // Shared, so the opener stays valid whichever of the two goes first.
    platform.runtime().application().urlOpener = [urls = urls_](const std::string& address) {
        urls->push_back(address);
    };
}

}  // namespace trainsim
