/*
 * Averages a tightly packed RGBA8 picture down to half its size, one level a call; a whole chain
 * comes from feeding each result back in until both sides are 1.
 */
#include "platform/desktop/gl/MipChain.h"

#include <algorithm>

namespace trainsim::desktop {

// Both sides must be at least 1: the clamps below would turn a side of 0 into index -1.
MipLevel HalveRgba(const std::uint8_t* pixels, int width, int height) {
    MipLevel out;
    out.width = std::max(1, width / 2);
    out.height = std::max(1, height / 2);
    out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    const auto at = [&](int x, int y, int c) {
        return static_cast<unsigned>(
            pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(x)) *
                       4 +
                   static_cast<std::size_t>(c)]);
    };
    for (int y = 0; y < out.height; ++y) {
        // The clamp matters for a side of 1, where both samples fall on the same row and it counts
        // twice.
        const int y0 = std::min(2 * y, height - 1);
        const int y1 = std::min(2 * y + 1, height - 1);
        for (int x = 0; x < out.width; ++x) {
            const int x0 = std::min(2 * x, width - 1);
            const int x1 = std::min(2 * x + 1, width - 1);
            std::uint8_t* texel =
                &out.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) +
                           static_cast<std::size_t>(x)) *
                          4];
            for (int c = 0; c < 4; ++c) {
                // Adding 2 rounds to nearest: 10, 10, 11 and 11 sum to 42, and 44 / 4 = 11. Four
                // times 255 still gives 255.
                const unsigned sum = at(x0, y0, c) + at(x1, y0, c) + at(x0, y1, c) + at(x1, y1, c);
                texel[c] = static_cast<std::uint8_t>((sum + 2) / 4);
            }
        }
    }
    return out;
}

}  // namespace trainsim::desktop
