// A box in world space with its own axes, and the overlap test the trigger volumes use.
#pragma once

#include <array>

#include <glm/glm.hpp>

namespace trainsim {

struct OrientedBox {
    glm::vec3 center{0.0f};
    // Unit axes of the box in world space (the columns of its rotation).
    std::array<glm::vec3, 3> axes{glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f),
                                  glm::vec3(0.0f, 0.0f, 1.0f)};
    glm::vec3 halfExtents{0.5f};

    // Half size of the world-aligned box around this one: the cheap reject before the full test.
    glm::vec3 BoundsHalfExtents() const {
        return glm::abs(axes[0]) * halfExtents.x + glm::abs(axes[1]) * halfExtents.y +
               glm::abs(axes[2]) * halfExtents.z;
    }
};

// Separating-axis test over the 15 candidate axes. Boxes that only touch (a face, an edge or a
// corner exactly on the other box) count as overlapping: a volume laid flush against a platform
// edge must catch a train standing on that edge.
bool BoxesOverlap(const OrientedBox& a, const OrientedBox& b);

// Whether the world-aligned bounds around two boxes meet; inline, since most pairs of a level
// stop here.
inline bool BoundsMeet(const glm::vec3& centerA, const glm::vec3& boundsA, const glm::vec3& centerB,
                       const glm::vec3& boundsB) {
    const glm::vec3 d = glm::abs(centerB - centerA);
    const glm::vec3 reach = boundsA + boundsB;
    return d.x <= reach.x && d.y <= reach.y && d.z <= reach.z;
}

// The full separating-axis test alone, for pairs whose bounds already meet.
bool SeparatingAxisOverlap(const OrientedBox& a, const OrientedBox& b);

}  // namespace trainsim
