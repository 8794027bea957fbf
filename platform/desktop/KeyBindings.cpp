// The key table: Escape is the back key, F11 full screen, the rest drive the train.
#include "platform/desktop/KeyBindings.h"

namespace trainsim::desktop {

std::optional<KeyCommand> CommandForKey(SDL_Keycode key) {
    using K = KeyCommand::Kind;
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCommand{K::Back};
        case SDLK_F11:
            return KeyCommand{K::Fullscreen};
        case SDLK_w:
        case SDLK_UP:
            return KeyCommand{K::Drive, DriveAction::ThrottleUp};
        case SDLK_s:
        case SDLK_DOWN:
            return KeyCommand{K::Drive, DriveAction::ThrottleDown};
        case SDLK_SPACE:
            return KeyCommand{K::Drive, DriveAction::Brake};
        case SDLK_l:
            return KeyCommand{K::Drive, DriveAction::Lights};
        case SDLK_h:
            return KeyCommand{K::Drive, DriveAction::Horn};
        default:
            return std::nullopt;
    }
}

}  // namespace trainsim::desktop
