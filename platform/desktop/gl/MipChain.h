// A texture's smaller levels, built on the processor: a software renderer's own mipmap
// generation draws every level through its blitter, a tenth of a second for the font's atlas.
#pragma once

#include <cstdint>
#include <vector>

namespace trainsim::desktop {

struct MipLevel {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// The next level of RGBA8 rows: each side halved (rounded down, at least 1), each texel the
// mean of the 2x2 block it covers. A side of 1 stays 1; an odd side's last texel is left out.
MipLevel HalveRgba(const std::uint8_t* pixels, int width, int height);

}  // namespace trainsim::desktop
