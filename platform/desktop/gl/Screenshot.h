// Screenshots: the default framebuffer read back as RGBA rows (top row first) and written as PNG.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/runtime/Result.h"

namespace trainsim::desktop {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  ///< top row first
};

// What is on screen now (the back buffer just drawn, before it is swapped).
Picture ReadFramebuffer(glm::ivec2 size);
// Fails when the picture is empty or the file cannot be written.
Result<void> WritePng(const Picture& picture, const std::filesystem::path& file);

}  // namespace trainsim::desktop
