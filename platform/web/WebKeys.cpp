// The keys of the desktop's defaults, by the browser's key codes (a key's place, whatever the
// keyboard's layout), and "GoBack" for a phone's back.
#include <array>
#include <utility>

#include "platform/web/WebBackend.h"

namespace trainsim::web {

WebKeyBinding ActionForKey(std::string_view code) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kKeys = {{
        {"KeyW", action::kThrottleUp},
        {"ArrowUp", action::kThrottleUp},
        {"KeyS", action::kThrottleDown},
        {"ArrowDown", action::kThrottleDown},
        {"Space", action::kBrake},
        {"KeyL", action::kLights},
        {"KeyH", action::kHorn},
        {"KeyC", action::kCamera},
        {"F1", action::kHelp},
        {"Escape", action::kBack},
        {"GoBack", action::kBack},
        {"BrowserBack", action::kBack},
    }};
    for (const auto& [key, action] : kKeys) {
        if (key == code) {
            // Holding a throttle key keeps the lever moving, as on the desktop.
            return {action, action == action::kThrottleUp || action == action::kThrottleDown};
        }
    }
    return {};
}

}  // namespace trainsim::web
