// Which keys and controller buttons stand for each input action. The player's own bindings live
// in controls.json in the data folder, written with the defaults on the first run; a bad entry
// is said once (file, JSON path, reason) and that action keeps its default. F11 (full screen) and
// the controller's triggers and stick are the window's own and not rebound.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <SDL.h>

#include <nlohmann/json.hpp>

namespace trainsim::desktop {

struct KeyBinding {
    std::string_view action;  ///< the input action; empty for the full-screen key
    // Held down, the key presses again at the keyboard's repeat rate (the throttle lever keeps
    // moving); the others press once per stroke.
    bool repeats = false;
    bool operator==(const KeyBinding&) const = default;
};

struct ActionBinding {
    std::string_view action;
    std::vector<SDL_Keycode> keys;
    std::vector<SDL_GameControllerButton> buttons;
};

class Bindings {
public:
    // The game's own: W/Up and S/Down the throttle, Space the brake, L lights, H horn, C camera,
    // F1 help, Escape back; on a controller A brake, X lights, Y horn, the right shoulder camera,
    // B, Back and Start back.
    static Bindings Defaults();
    // The bindings in `file`; a missing file is written with the defaults. Every problem found
    // goes to `warnings` as "controls.json: at /brake/keys/0: reason".
    static Bindings Load(const std::filesystem::path& file, std::vector<std::string>& warnings);

    std::optional<KeyBinding> ForKey(SDL_Keycode key) const;
    std::optional<std::string_view> ForButton(Uint8 button) const;
    // Every action in the order the help lists them.
    const std::vector<ActionBinding>& actions() const { return actions_; }
    nlohmann::json ToJson() const;

    // "Throttle up", for the help.
    static std::string Describe(std::string_view action);

private:
    std::vector<ActionBinding> actions_;
};

// The default binding of a key; nothing for keys the game does not use.
std::optional<KeyBinding> BindingForKey(SDL_Keycode key);

}  // namespace trainsim::desktop
