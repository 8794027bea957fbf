// The daylight every level is drawn in: a warm sun high ahead and to the right of a train
// setting out along +Z, so its shadow falls back and to the left where the chase camera sees
// it, and a hemisphere of sky light that keeps the shaded sides readable.
#pragma once

#include <glm/glm.hpp>

namespace trainsim::desktop {

struct Daylight {
    glm::vec3 towardSun;  ///< unit direction from the ground to the sun
    glm::vec3 sun;        ///< light of the sun on a face turned to it
    glm::vec3 sky;        ///< light from above on a face turned up
    glm::vec3 ground;     ///< light bounced off the ground on a face turned down
};

inline Daylight TheDaylight() {
    return {glm::normalize(glm::vec3(0.45f, 0.75f, 0.35f)), glm::vec3(0.78f, 0.74f, 0.64f),
            glm::vec3(0.50f, 0.55f, 0.62f), glm::vec3(0.30f, 0.29f, 0.25f)};
}

}  // namespace trainsim::desktop
