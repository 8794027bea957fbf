#include "platform/runtime/Application.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "platform/runtime/Log.h"
#include "platform/runtime/Trace.h"

namespace trainsim {

bool IsWebAddress(const std::string& address) {
    for (const char* scheme : {"http://", "https://"}) {
        const std::string prefix(scheme);
        if (address.size() > prefix.size() && address.compare(0, prefix.size(), prefix) == 0) {
            // No spaces or control characters: the address goes to another program.
            for (const char c : address) {
                if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) {
                    return false;
                }
            }
            return true;
        }
    }
    return false;
}

Result<void> Application::OpenURL(const std::string& address) {
    if (!IsWebAddress(address)) {
        std::string refusal = "refused to open a link that is not a web address: " + address;
        log_->Warning(refusal);
        return Failure{std::move(refusal)};
    }
    trace_->Emit("url", {{"address", address}});
    if (urlOpener) {
        urlOpener(address);
    }
    return {};
}

void Application::Quit() {
    if (!quitRequested_) {
        trace_->Emit("quit");
    }
    quitRequested_ = true;
}

void Application::SetQualityLevel(int preset) {
    if (preset < 0 || preset >= kQualityPresets) {
        log_->Warning("no quality preset " + std::to_string(preset));
        return;
    }
    quality_ = preset;
}

const std::array<const char*, Application::kQualityPresets>& Application::QualityNames() {
    static const std::array<const char*, kQualityPresets> names = {
        "Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    return names;
}

}  // namespace trainsim
