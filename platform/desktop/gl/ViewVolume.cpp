// Planes taken from the rows of the matrix (Gribb and Hartmann), and the slice's corners.
#include "platform/desktop/gl/ViewVolume.h"

#include <cmath>

namespace trainsim::desktop {

// A clip-space test such as x >= -w is a dot product of the point with the last row plus the x
// row, so each plane is the last row plus or minus another. Scaling normals to unit length lets
// Touches compare distances with a radius.
ViewVolume::ViewVolume(const glm::mat4& viewProj) {
    const glm::mat4 m = glm::transpose(viewProj);  // its columns are now the matrix's rows
    const glm::vec4 rows[4] = {m[0], m[1], m[2], m[3]};
    for (int axis = 0; axis < 3; ++axis) {
        planes_[static_cast<std::size_t>(2 * axis)] = rows[3] + rows[axis];
        planes_[static_cast<std::size_t>(2 * axis + 1)] = rows[3] - rows[axis];
    }
    for (glm::vec4& plane : planes_) {
        const float length = glm::length(glm::vec3(plane));
        // A degenerate matrix can give a zero normal, which is left as it is rather than divided
        // by zero.
        if (length > 0.0f) {
            plane /= length;
        }
    }
}

bool ViewVolume::Touches(const Sphere& sphere) const {
    for (const glm::vec4& plane : planes_) {
        // A centre 1.5 outside with radius 2 gives -1.5, not below -2, so the sphere is kept.
        if (glm::dot(glm::vec3(plane), sphere.centre) + plane.w < -sphere.radius) {
            return false;
        }
    }
    return true;
}

std::array<glm::vec3, 8> SliceCorners(const Lens& lens, float from, float to) {
    const float slope = std::tan(glm::radians(lens.fieldOfView) * 0.5f);
    std::array<glm::vec3, 8> corners{};
    for (int end = 0; end < 2; ++end) {
        const float ahead = end == 0 ? from : to;
        // At 90 degrees the slope is 1, so 10 ahead gives up 10, and aspect 2 gives right 20.
        const float up = ahead * slope;
        const float right = up * lens.aspect;
        const glm::vec3 local[4] = {
            {-right, -up, ahead}, {right, -up, ahead}, {right, up, ahead}, {-right, up, ahead}};
        for (int i = 0; i < 4; ++i) {
            corners[static_cast<std::size_t>(end * 4 + i)] =
                lens.position + lens.rotation * local[i];
        }
    }
    return corners;
}

}  // namespace trainsim::desktop
