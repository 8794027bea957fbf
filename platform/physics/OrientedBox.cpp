// Separating-axis overlap of two oriented boxes, with a world-aligned bounds reject in front.
#include "platform/physics/OrientedBox.h"

#include <cmath>

namespace trainsim {

namespace {

// Added to the absolute rotation terms so that near-parallel edges, whose cross products are
// almost zero, cannot produce a bogus separating axis from rounding noise.
constexpr float kParallelSlack = 1e-6f;

}  // namespace

bool SeparatingAxisOverlap(const OrientedBox& a, const OrientedBox& b) {
    const glm::vec3 d = b.center - a.center;

    // R[i][j] expresses b's axis j in a's frame; t is the centre offset in a's frame.
    float r[3][3];
    float absR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a.axes[i], b.axes[j]);
            absR[i][j] = std::abs(r[i][j]) + kParallelSlack;
        }
    }
    const glm::vec3 t(glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2]));
    const glm::vec3& ea = a.halfExtents;
    const glm::vec3& eb = b.halfExtents;

    // a's face normals.
    for (int i = 0; i < 3; ++i) {
        const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::abs(t[i]) > ea[i] + rb) {
            return false;
        }
    }
    // b's face normals.
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        const float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::abs(tj) > ra + eb[j]) {
            return false;
        }
    }
    // Cross products of an edge of a with an edge of b.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            const float tl = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::abs(tl) > ra + rb) {
                return false;
            }
        }
    }
    return true;
}

bool BoxesOverlap(const OrientedBox& a, const OrientedBox& b) {
    return BoundsMeet(a.center, a.BoundsHalfExtents(), b.center, b.BoundsHalfExtents()) &&
           SeparatingAxisOverlap(a, b);
}

}  // namespace trainsim
