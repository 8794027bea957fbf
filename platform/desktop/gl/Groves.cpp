// Where the firs stand: a jittered lattice over the country near the line, thinned to clumps by
// broad noise, and kept only on hills gentle enough to grow on.
#include "platform/desktop/gl/Groves.h"

#include <algorithm>
#include <cmath>

#include "platform/desktop/gl/Noise.h"
#include "platform/desktop/gl/Relief.h"

namespace trainsim::desktop {

namespace {

// Clumps some hundred metres across.
constexpr float kClump = 140.0f;

}  // namespace

std::vector<std::vector<HillTree>> PlantGroves(const Relief& relief,
                                               const std::vector<std::vector<glm::vec3>>& lines,
                                               std::uint32_t seed, const GroveShape& shape) {
    std::vector<std::vector<HillTree>> tiles(static_cast<std::size_t>(relief.TileCount()));
    const LineDistance distance(lines, shape.farthest + shape.spacing);
    const glm::vec2 lo = relief.lo();
    const glm::vec2 hi = relief.hi();
    const int nx = static_cast<int>((hi.x - lo.x) / shape.spacing);
    const int nz = static_cast<int>((hi.y - lo.y) / shape.spacing);
    constexpr float kProbe = 2.0f;  // metres either way the slope is read over
    for (int k = 0; k < nz; ++k) {
        for (int i = 0; i < nx; ++i) {
            const glm::vec2 jitter{LatticeValue(i, k, seed + 1u) - 0.5f,
                                   LatticeValue(i, k, seed + 2u) - 0.5f};
            const glm::vec2 p =
                lo + shape.spacing * (glm::vec2(static_cast<float>(i), static_cast<float>(k)) +
                                      0.5f + 0.8f * jitter);
            const float away = distance.To(p);
            if (away < shape.nearest || away > shape.farthest ||
                SmoothNoise(p / kClump, seed) < shape.clumping) {
                continue;
            }
            const float ground = relief.HeightAt(p);
            if (ground - relief.level() < shape.lowest) {
                continue;
            }
            const glm::vec2 slope{relief.HeightAt(p + glm::vec2(kProbe, 0.0f)) -
                                      relief.HeightAt(p - glm::vec2(kProbe, 0.0f)),
                                  relief.HeightAt(p + glm::vec2(0.0f, kProbe)) -
                                      relief.HeightAt(p - glm::vec2(0.0f, kProbe))};
            if (glm::length(slope) / (2.0f * kProbe) > shape.steepest) {
                continue;
            }
            const int tile = relief.TileAt(p);
            if (tile < 0) {
                continue;
            }
            // Sunk a little so that the trunk's foot is in the ground on the uphill side too.
            tiles[static_cast<std::size_t>(tile)].push_back(
                {{p.x, ground - 0.3f, p.y},
                 static_cast<int>(LatticeValue(i, k, seed + 3u) * 1000.0f)});
        }
    }
    return tiles;
}

}  // namespace trainsim::desktop
