// The window as the player left it: its size and place on the desktop and whether it was full
// screen, kept in window.json in the data folder so that the next start opens it the same way.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include "platform/runtime/Result.h"

namespace trainsim::desktop {

struct WindowState {
    int width = 1280;  ///< the windowed size, kept while full screen
    int height = 720;
    std::optional<glm::ivec2> position;  ///< unset: centred
    bool fullscreen = false;

    nlohmann::json ToJson() const;
    bool operator==(const WindowState&) const = default;
};

// The state in `file`, over `defaults`. A missing file is the defaults, said nowhere; a bad one,
// or a bad value in it, is said in `warnings` (the file, the JSON path and why), and what it
// spoils keeps its default. Never fails.
WindowState LoadWindowState(const std::filesystem::path& file, const WindowState& defaults,
                            std::vector<std::string>& warnings);

// Replaces `file` all at once, creating its folder.
Result<void> SaveWindowState(const std::filesystem::path& file, const WindowState& state);

// Whether a window at `position` of `size` shows enough of its top edge on one of `displays` to
// be grabbed: a display unplugged since leaves it nowhere, and it opens centred instead.
bool Reachable(glm::ivec2 position, glm::ivec2 size, const std::vector<SDL_Rect>& displays);

}  // namespace trainsim::desktop
