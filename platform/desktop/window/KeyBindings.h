// What each key does in the desktop game: an input action, or F11's full screen (the window's own).
#pragma once

#include <optional>
#include <string_view>

#include <SDL.h>

namespace trainsim::desktop {

struct KeyBinding {
    std::string_view action;  ///< the input action; empty for the full-screen key
    // Held down, the key presses again at the keyboard's repeat rate (the throttle lever keeps
    // moving); the others press once per stroke.
    bool repeats = false;
    bool operator==(const KeyBinding&) const = default;
};

// Nothing for keys the game does not use.
std::optional<KeyBinding> BindingForKey(SDL_Keycode key);

}  // namespace trainsim::desktop
