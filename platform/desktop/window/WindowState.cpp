/*
 * Turns the window's state into JSON and back, and judges whether a saved place can still be used.
 * Loading starts from the defaults and lays over them only the values that pass their checks, so
 * one bad entry does not cost the others. Size and position are each taken as a pair or not at
 * all. The range checks know nothing of the displays present, so a loaded position still has to go
 * through Reachable() before a window is opened there.
 */
#include "platform/desktop/window/WindowState.h"

#include <algorithm>

#include "platform/prefs/AtomicFile.h"
#include "platform/runtime/DataFile.h"

namespace trainsim::desktop {

namespace {

constexpr int kSmallest = 64;
constexpr int kLargest = 16384;
constexpr int kFarthest = 65536;  ///< a position beyond any desktop is a damaged file
constexpr int kGrabHeight = 32;   ///< the strip at the top a player drags a window by
// A narrower window needs only its own full width on the display.
constexpr int kGrabWidth = 64;

// A whole number from `low` to `high` at `key`, or a warning saying what is wrong with it.
std::optional<int> Whole(const nlohmann::json& json, const std::string& key, int low, int high,
                         const std::string& name, std::vector<std::string>& warnings) {
    // at() throws for a key that is not there, so callers check contains() first.
    const nlohmann::json& value = json.at(key);
    // The comparison is made in long long, before narrowing: 5000000000 is refused here rather
    // than cut down to some int within the range. A number written as 1280.0 is a float in JSON
    // and is refused as well.
    if (!value.is_number_integer() || value.get<long long>() < low ||
        value.get<long long>() > high) {
        warnings.push_back(name + ": at /" + key + ": expected a whole number from " +
                           std::to_string(low) + " to " + std::to_string(high) + ", got " +
                           value.dump() + "; the default applies");
        return std::nullopt;
    }
    return value.get<int>();
}

}  // namespace

nlohmann::json WindowState::ToJson() const {
    nlohmann::json json = {{"width", width}, {"height", height}, {"fullscreen", fullscreen}};
    // Without a position both keys are left out, and loading such a file leaves the default
    // position in place.
    if (position) {
        json["x"] = position->x;
        json["y"] = position->y;
    }
    return json;
}

WindowState LoadWindowState(const std::filesystem::path& file, const WindowState& defaults,
                            std::vector<std::string>& warnings) {
    WindowState state = defaults;
    const std::string name = file.filename().string();
    // The read is limited to 64 KiB, far more than these few keys need.
    const FileRead read = ReadDataFile(file, 64 * 1024);
    if (read.trouble == FileRead::Trouble::Missing) {
        return state;
    }
    if (!read) {
        warnings.push_back(name + ": at /: " + read.reason + "; the window opens as by default");
        return state;
    }
    // With false as the last argument, bad JSON comes back as a discarded value instead of an
    // exception.
    const nlohmann::json json = nlohmann::json::parse(read.text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        warnings.push_back(name + ": at /: expected an object; the window opens as by default");
        return state;
    }
    for (const auto& [key, value] : json.items()) {
        // An unknown key only earns a warning; the known ones beside it are still used.
        if (key != "width" && key != "height" && key != "x" && key != "y" && key != "fullscreen") {
            warnings.push_back(name + ": at /" + key + ": unknown key, ignored");
        }
    }
    // The size comes as a pair: half of one would open a window of a shape nobody chose.
    if (json.contains("width") || json.contains("height")) {
        if (!json.contains("width") || !json.contains("height")) {
            warnings.push_back(name + ": at /: width and height come together; the default size " +
                               "applies");
        } else {
            // Both are read before either is judged, so two bad values give two warnings. A width
            // of 1000 with a height of 20 warns about the height and keeps the default for both.
            const auto w = Whole(json, "width", kSmallest, kLargest, name, warnings);
            const auto h = Whole(json, "height", kSmallest, kLargest, name, warnings);
            if (w && h) {
                state.width = *w;
                state.height = *h;
            }
        }
    }
    if (json.contains("x") || json.contains("y")) {
        if (!json.contains("x") || !json.contains("y")) {
            warnings.push_back(name + ": at /: x and y come together; the window opens centred");
        } else {
            // Negative values are allowed because a display left of or above the main one has
            // negative coordinates.
            const auto x = Whole(json, "x", -kFarthest, kFarthest, name, warnings);
            const auto y = Whole(json, "y", -kFarthest, kFarthest, name, warnings);
            if (x && y) {
                state.position = glm::ivec2(*x, *y);
            }
        }
    }
    if (json.contains("fullscreen")) {
        if (!json.at("fullscreen").is_boolean()) {
            warnings.push_back(name + ": at /fullscreen: expected true or false, got " +
                               json.at("fullscreen").dump() + "; the default applies");
        } else {
            state.fullscreen = json.at("fullscreen").get<bool>();
        }
    }
    return state;
}

Result<void> SaveWindowState(const std::filesystem::path& file, const WindowState& state) {
    AtomicFile out(PosixFileOps(), file);
    return out.Replace(state.ToJson().dump(2) + "\n");
}

// Each display is tried by itself, so a top edge split between two counts only if one of them
// shows enough of it. With no displays the answer is false.
bool Reachable(glm::ivec2 position, glm::ivec2 size, const std::vector<SDL_Rect>& displays) {
    const int grabWidth = std::min(size.x, kGrabWidth);
    return std::any_of(displays.begin(), displays.end(), [&](const SDL_Rect& d) {
        // The overlap is negative when window and display do not meet. On a display from 0 to
        // 1920, a window 1280 wide at x = -1200 shows 80 pixels and passes; at -1250 it shows 30,
        // fewer than 64, and does not.
        const int left = std::max(position.x, d.x);
        const int right = std::min(position.x + size.x, d.x + d.w);
        // The whole 32-pixel strip has to fit: on a display 1080 high starting at 0, y may run
        // from 0 to 1048.
        const bool topOnIt = position.y >= d.y && position.y + kGrabHeight <= d.y + d.h;
        return topOnIt && right - left >= grabWidth;
    });
}

}  // namespace trainsim::desktop
