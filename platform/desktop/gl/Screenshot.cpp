// Reads the framebuffer back and flips it, since GL's rows start at the bottom.
#include "platform/desktop/gl/Screenshot.h"

#include <cstring>

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

namespace trainsim::desktop {

// Pixels are read from framebuffer 0 into a scratch buffer, copied row by row in reverse order
// into the picture and made opaque; WritePng then hands that tightly packed RGBA picture to stb.
// ReadFramebuffer needs a current GL context, and it leaves framebuffer 0 bound and the pack
// alignment at 1.
Picture ReadFramebuffer(glm::ivec2 size) {
    Picture picture;
    picture.width = size.x;
    picture.height = size.y;
    const auto row = static_cast<std::size_t>(size.x) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(size.y));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    picture.rgba.resize(bottomUp.size());
    for (int y = 0; y < size.y; ++y) {
        // With a height of 3, picture row 0 takes source row 2, row 1 takes row 1 and row 2 takes
        // row 0.
        std::memcpy(&picture.rgba[static_cast<std::size_t>(y) * row],
                    &bottomUp[static_cast<std::size_t>(size.y - 1 - y) * row], row);
    }
    // The window has no alpha to show: make every pixel opaque as seen.
    for (std::size_t i = 3; i < picture.rgba.size(); i += 4) {
        picture.rgba[i] = 255;
    }
    return picture;
}

Result<void> WritePng(const Picture& picture, const std::filesystem::path& file) {
    if (picture.width <= 0 || picture.height <= 0) {
        return Failure{"nothing to write: the picture is empty"};
    }
    if (file.has_parent_path()) {
        // The error code keeps this from throwing; if the folder is still missing, the write below
        // fails and reports it.
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    if (stbi_write_png(file.c_str(), picture.width, picture.height, 4, picture.rgba.data(),
                       picture.width * 4) == 0) {
        return Failure{"could not write " + file.string()};
    }
    return {};
}

}  // namespace trainsim::desktop
