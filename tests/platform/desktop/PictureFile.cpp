// PNG reading with stb_image, for the tests only.
#include "tests/platform/desktop/PictureFile.h"

#include <cstdlib>
#include <memory>
#include <unordered_set>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace trainsim::desktop::testing {

// Decodes a PNG into packed RGBA bytes and boils pictures down to numbers a test can compare. The
// measures step through the same four-byte texels that ReadPng produces, and all of them leave
// alpha out. A file that cannot be decoded gives no picture rather than an empty one.
std::optional<Picture> ReadPng(const std::filesystem::path& file) {
    int w = 0;
    int h = 0;
    int channels = 0;
    std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> data(
        stbi_load(file.c_str(), &w, &h, &channels, 4), &stbi_image_free);
    if (!data) {
        return std::nullopt;
    }
    Picture p;
    p.width = w;
    p.height = h;
    p.rgba.assign(data.get(), data.get() + static_cast<std::size_t>(w) * h * 4);
    return p;
}

std::size_t DistinctColours(const Picture& picture) {
    std::unordered_set<std::uint32_t> seen;
    for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
        // Packs a colour into one number, so 255, 128, 0 becomes 0xFF8000. Texels differing only
        // in alpha count as one colour.
        seen.insert(static_cast<std::uint32_t>(picture.rgba[i]) << 16 |
                    static_cast<std::uint32_t>(picture.rgba[i + 1]) << 8 | picture.rgba[i + 2]);
    }
    return seen.size();
}

glm::vec3 MeanColour(const Picture& picture) {
    glm::dvec3 sum(0.0);
    const std::size_t n = picture.rgba.size() / 4;
    for (std::size_t i = 0; i < n; ++i) {
        sum += glm::dvec3(picture.rgba[i * 4], picture.rgba[i * 4 + 1], picture.rgba[i * 4 + 2]);
    }
    // An empty picture has no mean; black is returned instead of dividing by zero.
    return n == 0 ? glm::vec3(0.0f) : glm::vec3(sum / static_cast<double>(n));
}

double Difference(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height || a.rgba.empty()) {
        // Pictures that cannot be compared count as wholly different, the largest value possible.
        return 255.0;
    }
    double sum = 0.0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i) {
        if (i % 4 != 3) {
            sum += std::abs(static_cast<int>(a.rgba[i]) - static_cast<int>(b.rgba[i]));
        }
    }
    // Three bytes in four were summed: two texels hold 8 bytes, so the divisor is 6.
    return sum / (static_cast<double>(a.rgba.size()) * 0.75);
}

}  // namespace trainsim::desktop::testing
