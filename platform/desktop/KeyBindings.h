// What each key does in the desktop game.
#pragma once

#include <optional>

#include <SDL.h>

#include "platform/desktop/DrivingControls.h"

namespace trainsim::desktop {

struct KeyCommand {
    enum class Kind { Back, Fullscreen, Drive };
    Kind kind = Kind::Back;
    DriveAction drive = DriveAction::Brake;
    bool operator==(const KeyCommand&) const = default;
};

// Nothing for keys the game does not use.
std::optional<KeyCommand> CommandForKey(SDL_Keycode key);

}  // namespace trainsim::desktop
