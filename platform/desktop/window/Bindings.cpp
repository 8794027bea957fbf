/*
 * Maps keys and controller buttons to input actions, starting from a built-in table that the
 * player's JSON file may override action by action. Load copies the defaults, then replaces an
 * entry only after all its fields have been read without a problem. ForKey and ForButton search
 * the resulting list in order, and ToJson writes it in the shape Load reads. The set of actions is
 * fixed by Defaults, as the file can change entries but not add them.
 */
#include "platform/desktop/window/Bindings.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/prefs/AtomicFile.h"
#include "platform/runtime/Input.h"

namespace trainsim::desktop {

namespace {

bool Repeats(std::string_view action) {
    return action == action::kThrottleUp || action == action::kThrottleDown;
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// One entry's list of keys or buttons; false (with the warning) when any of it is unusable.
template <class T, class Parse>
bool ReadList(const nlohmann::json& list, const std::string& where, std::string_view what,
              Parse parse, std::vector<T>& out, std::string& warning) {
    if (!list.is_array()) {
        warning = "at " + where + ": expected a list of " + std::string(what) + " names";
        return false;
    }
    // Read into a list of its own, so a bad item halfway leaves out untouched. An empty list is
    // valid and leaves the action with no keys or buttons of that sort.
    std::vector<T> read;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = where + "/" + std::to_string(i);
        if (!list[i].is_string()) {
            warning = "at " + at + ": expected a " + std::string(what) + " name";
            return false;
        }
        const std::string name = list[i].get<std::string>();
        // An empty result from the parser marks the name as unusable, and the index in the path
        // tells the player which item it was.
        const auto value = parse(name);
        if (!value) {
            warning = "at " + at + ": unknown " + std::string(what) + " " + Quoted(name);
            return false;
        }
        read.push_back(*value);
    }
    out = std::move(read);
    return true;
}

// Refusing F11 here makes it an unknown key in the file, so the action that asks for it keeps its
// default.
std::optional<SDL_Keycode> KeyNamed(const std::string& name) {
    const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
    // F11 is the window's full screen.
    if (key == SDLK_UNKNOWN || key == SDLK_F11) {
        return std::nullopt;
    }
    return key;
}

std::optional<SDL_GameControllerButton> ButtonNamed(const std::string& name) {
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
    if (button == SDL_CONTROLLER_BUTTON_INVALID) {
        return std::nullopt;
    }
    return button;
}

}  // namespace

// The order matters twice: the help lists the actions this way, and a key bound to two actions
// goes to the earlier one.
Bindings Bindings::Defaults() {
    Bindings b;
    b.actions_ = {
        {action::kThrottleUp, {SDLK_w, SDLK_UP}, {}},
        {action::kThrottleDown, {SDLK_s, SDLK_DOWN}, {}},
        {action::kBrake, {SDLK_SPACE}, {SDL_CONTROLLER_BUTTON_A}},
        {action::kLights, {SDLK_l}, {SDL_CONTROLLER_BUTTON_X}},
        {action::kHorn, {SDLK_h}, {SDL_CONTROLLER_BUTTON_Y}},
        {action::kCamera, {SDLK_c}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER}},
        {action::kHelp, {SDLK_F1}, {}},
        {action::kBack,
         {SDLK_ESCAPE, SDLK_AC_BACK},
         {SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_START}},
    };
    return b;
}

// Does not fail as a whole: whatever is wrong with the file, the caller gets a full set of
// actions, with the defaults where nothing better was read.
Bindings Bindings::Load(const std::filesystem::path& file, std::vector<std::string>& warnings) {
    Bindings bindings = Defaults();
    const std::string name = file.filename().string();
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        AtomicFile out(PosixFileOps(), file);
        // A failed write costs only a warning, as the defaults are already in memory.
        if (const Result<void> written = out.Replace(bindings.ToJson().dump(2) + "\n"); !written) {
            warnings.push_back(name +
                               ": the default controls could not be written: " + written.error());
        }
        return bindings;
    }
    // A settings file of its own: only a regular file of a sensible size is read.
    constexpr std::uintmax_t kMaxBytes = 64 * 1024;
    // The size is asked for only once the path is known to be a regular file. A size that cannot
    // be read sets ec and is refused too; exactly 65536 bytes still passes.
    if (!std::filesystem::is_regular_file(file, ec) ||
        std::filesystem::file_size(file, ec) > kMaxBytes || ec) {
        warnings.push_back(name + ": at /: not a readable controls file; the defaults apply");
        return bindings;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next test
    // catches.
    const nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        warnings.push_back(name + ": at /: expected an object of actions; the defaults apply");
        return bindings;
    }
    for (const auto& [key, entry] : json.items()) {
        const std::string where = "/" + key;
        const std::string& action = key;  // a structured binding, which lambdas cannot take
        const auto it =
            std::find_if(bindings.actions_.begin(), bindings.actions_.end(),
                         [&action](const ActionBinding& a) { return a.action == action; });
        // Skips just this entry; the rest of the file still applies.
        if (it == bindings.actions_.end()) {
            warnings.push_back(name + ": at " + where + ": unknown action " + Quoted(key));
            continue;
        }
        if (!entry.is_object()) {
            warnings.push_back(name + ": at " + where +
                               ": expected {\"keys\": [...], \"buttons\": [...]}");
            continue;
        }
        // Starts from the current lists so that a field left out keeps its default: {"keys":
        // ["B"]} under the brake changes its key and leaves controller button A.
        ActionBinding read{it->action, it->keys, it->buttons};
        std::string warning;
        bool good = true;
        for (const auto& [field, value] : entry.items()) {
            const std::string at = where + "/" + field;
            if (field == "keys") {
                good = ReadList(value, at, "key", KeyNamed, read.keys, warning);
            } else if (field == "buttons") {
                good = ReadList(value, at, "button", ButtonNamed, read.buttons, warning);
            } else {
                warning = "at " + at + ": unknown field (keys, buttons)";
                good = false;
            }
            // Stops at the first bad field, so an action gives one warning. Whatever was already
            // read for it is dropped with it: good keys do not survive a bad button.
            if (!good) {
                break;
            }
        }
        if (!good) {
            warnings.push_back(name + ": " + warning + "; " + std::string(it->action) +
                               " keeps its default");
            continue;
        }
        *it = std::move(read);
    }
    return bindings;
}

// F11 is answered before the list is searched, with an empty action. That differs from nullopt,
// which means the key is not used at all.
std::optional<KeyBinding> Bindings::ForKey(SDL_Keycode key) const {
    if (key == SDLK_F11) {
        return KeyBinding{};
    }
    for (const ActionBinding& a : actions_) {
        if (std::find(a.keys.begin(), a.keys.end(), key) != a.keys.end()) {
            return KeyBinding{a.action, Repeats(a.action)};
        }
    }
    return std::nullopt;
}

// The event's button is a Uint8 and the binding an enum, so both are compared as int.
std::optional<std::string_view> Bindings::ForButton(Uint8 button) const {
    for (const ActionBinding& a : actions_) {
        for (const SDL_GameControllerButton b : a.buttons) {
            if (static_cast<int>(b) == static_cast<int>(button)) {
                return a.action;
            }
        }
    }
    return std::nullopt;
}

// The JSON object sorts its members by name, so the written file does not follow the help's order.
// The names come from the SDL calls that reverse the lookups in KeyNamed and ButtonNamed.
nlohmann::json Bindings::ToJson() const {
    nlohmann::json out = nlohmann::json::object();
    for (const ActionBinding& a : actions_) {
        nlohmann::json keys = nlohmann::json::array();
        for (const SDL_Keycode key : a.keys) {
            keys.push_back(SDL_GetKeyName(key));
        }
        nlohmann::json buttons = nlohmann::json::array();
        for (const SDL_GameControllerButton button : a.buttons) {
            buttons.push_back(SDL_GameControllerGetStringForButton(button));
        }
        out[std::string(a.action)] = {{"keys", keys}, {"buttons", buttons}};
    }
    return out;
}

// "throttle-up" becomes "Throttle up": only the first letter is raised. The cast to unsigned char
// is needed because toupper is undefined for negative values.
std::string Bindings::Describe(std::string_view action) {
    std::string text(action);
    std::replace(text.begin(), text.end(), '-', ' ');
    if (!text.empty()) {
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    }
    return text;
}

// The table is built on the first call and kept. It does not see the player's file; a lookup that
// should must go through a loaded Bindings.
std::optional<KeyBinding> BindingForKey(SDL_Keycode key) {
    static const Bindings defaults = Bindings::Defaults();
    return defaults.ForKey(key);
}

}  // namespace trainsim::desktop
