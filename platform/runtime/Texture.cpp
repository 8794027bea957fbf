#include "platform/runtime/Asset.h"

#include <algorithm>
#include <cmath>

namespace trainsim {

namespace {
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
std::uint8_t Channel(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
}  // namespace

const std::vector<std::uint8_t>& Texture::Pixels() const {
    if (!pixels_.empty()) {
        return pixels_;
    }
    const int w = std::max(1, width);
    const int h = std::max(1, height);
    const int s = std::max(1, scale);
    pixels_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float t = 0.0f;
            const auto cx = static_cast<std::uint32_t>(x / s);
            const auto cy = static_cast<std::uint32_t>(y / s);
            switch (pattern) {
                case Pattern::Solid:
                    break;
                case Pattern::Noise:
                    t = static_cast<float>(Hash(cx, cy, seed) & 0xffu) / 255.0f;
                    break;
                case Pattern::Stripes:
                    t = (cy % 2u) ? 1.0f : 0.0f;
                    break;
                case Pattern::Checker:
                    t = ((cx + cy) % 2u) ? 1.0f : 0.0f;
                    break;
            }
            const Color c = Mix(base, accent, t);
            const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                   static_cast<std::size_t>(x)) *
                                  4;
            pixels_[i] = Channel(c.r);
            pixels_[i + 1] = Channel(c.g);
            pixels_[i + 2] = Channel(c.b);
            pixels_[i + 3] = Channel(c.a);
        }
    }
    return pixels_;
}

Color Texture::Average() const {
    switch (pattern) {
        case Pattern::Solid:
            return base;
        case Pattern::Noise:
        case Pattern::Stripes:
        case Pattern::Checker:
            return Mix(base, accent, 0.5f);
    }
    return base;
}

}  // namespace trainsim
