// Repeatable noise over the ground, for the country's hills and its groves.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

namespace trainsim::desktop {

// A repeatable number in [0, 1) for a lattice point.
inline float LatticeValue(int x, int z, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^
                      static_cast<std::uint32_t>(z) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFFFu) / 16777216.0f;
}

// Smooth value noise in [0, 1] with one lattice cell a unit across.
inline float SmoothNoise(glm::vec2 p, std::uint32_t seed) {
    const glm::vec2 cell = glm::floor(p);
    const glm::vec2 f = p - cell;
    const glm::vec2 s = f * f * (3.0f - 2.0f * f);
    const int x = static_cast<int>(cell.x);
    const int z = static_cast<int>(cell.y);
    const float a = LatticeValue(x, z, seed);
    const float b = LatticeValue(x + 1, z, seed);
    const float c = LatticeValue(x, z + 1, seed);
    const float d = LatticeValue(x + 1, z + 1, seed);
    return glm::mix(glm::mix(a, b, s.x), glm::mix(c, d, s.x), s.y);
}

}  // namespace trainsim::desktop
