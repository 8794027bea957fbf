// The key table: Escape is the back key, F11 full screen, the rest drive the train.
#include "platform/desktop/window/KeyBindings.h"

#include "platform/runtime/Input.h"

namespace trainsim::desktop {

// SDL keycodes follow the keyboard layout, so the letters here are the ones the layout produces,
// not fixed places on the keyboard.
std::optional<KeyBinding> BindingForKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyBinding{action::kBack};
        // The binding is present but its action is empty, which sets this key apart from the
        // nullopt of an unused one.
        case SDLK_F11:
            return KeyBinding{};
        case SDLK_w:
        case SDLK_UP:
            // Only the two throttle actions repeat; the other bindings keep the default of false.
            return KeyBinding{action::kThrottleUp, true};
        case SDLK_s:
        case SDLK_DOWN:
            return KeyBinding{action::kThrottleDown, true};
        case SDLK_SPACE:
            return KeyBinding{action::kBrake};
        case SDLK_l:
            return KeyBinding{action::kLights};
        case SDLK_h:
            return KeyBinding{action::kHorn};
        case SDLK_c:
            return KeyBinding{action::kCamera};
        case SDLK_F1:
            return KeyBinding{action::kHelp};
        default:
            return std::nullopt;
    }
}

}  // namespace trainsim::desktop
