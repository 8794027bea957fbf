// What a camera can see, for leaving out what it cannot: the six planes of a view-projection
// matrix with a bounding-sphere test, and the corners of a slice of a perspective view.
#pragma once

#include <array>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace trainsim::desktop {

struct Sphere {
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
};

class ViewVolume {
public:
    // Of any OpenGL view-projection (clip x, y and z within -w..w), perspective or orthographic.
    explicit ViewVolume(const glm::mat4& viewProj);
    // False only when the sphere lies wholly outside one of the planes.
    bool Touches(const Sphere& sphere) const;

private:
    std::array<glm::vec4, 6> planes_{};  ///< unit normals pointing inside, and their offsets
};

// A perspective camera's lens and placement in the world, looking along its rotation's +Z.
struct Lens {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 60.0f;  ///< vertical, degrees
    float aspect = 1.0f;        ///< width / height
};

// The eight corners of what `lens` sees between `from` and `to` metres ahead: the near four
// first, each four bottom-left, bottom-right, top-right, top-left.
std::array<glm::vec3, 8> SliceCorners(const Lens& lens, float from, float to);

}  // namespace trainsim::desktop
