// Firs on the hills beside a line, in clumps and never on the flat: where each stands, filed by
// the relief's tiles so that a tile out of sight leaves its trees out too.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace trainsim::desktop {

class Relief;

struct HillTree {
    glm::vec3 foot{0.0f};  ///< on the ground
    int variant = 0;
};

struct GroveShape {
    float spacing = 22.0f;  ///< metres between the places a tree may stand
    float nearest = 40.0f;  ///< metres from the line: what is closer stays open country
    float farthest = 230.0f;
    float lowest = 2.5f;     ///< metres over the line's level: on a hill, not at its foot
    float steepest = 0.7f;   ///< rise over run: nothing grows on a cliff
    float clumping = 0.55f;  ///< of the country, the share left without trees
};

// Per tile of `relief` (in its own tile order), the trees that stand on it; `lines` are the
// tracks' centre lines the relief was raised beside, and `seed` varies the groves per level.
std::vector<std::vector<HillTree>> PlantGroves(const Relief& relief,
                                               const std::vector<std::vector<glm::vec3>>& lines,
                                               std::uint32_t seed, const GroveShape& shape = {});

}  // namespace trainsim::desktop
