// A bounding sphere of the slice, squared off in the sun's axes and snapped to its texels.
#include "platform/desktop/gl/SunView.h"

#include <algorithm>
#include <cmath>

namespace trainsim::desktop {

SunView FitSunView(const std::array<glm::vec3, 8>& corners, glm::vec3 towardSun, int mapSize,
                   float casterReach) {
    glm::vec3 centre(0.0f);
    for (const glm::vec3& c : corners) {
        centre += c / 8.0f;
    }
    float radius = 0.0f;
    for (const glm::vec3& c : corners) {
        radius = std::max(radius, glm::distance(c, centre));
    }
    // Rounded up, so the tiny wobble of the corners as the camera turns leaves the size be.
    radius = std::max(1.0f, std::ceil(radius * 4.0f) / 4.0f);

    // The sun's axes turn like the world's (left-handed), so faces wind the same way on its
    // map as on the screen.
    const glm::vec3 along = -glm::normalize(towardSun);  // the way the light travels
    const glm::vec3 worldUp =
        std::abs(along.y) > 0.99f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 right = glm::normalize(glm::cross(worldUp, along));
    const glm::vec3 up = glm::cross(along, right);
    const glm::mat3 toSun = glm::transpose(glm::mat3(right, up, along));

    const int size = std::max(mapSize, 1);
    const float texel = 2.0f * radius / static_cast<float>(size);
    glm::vec3 middle = toSun * centre;
    middle.x = std::floor(middle.x / texel) * texel;
    middle.y = std::floor(middle.y / texel) * texel;

    // Sun space to clip space: x and y across the square, depth from the sun's side.
    const float nearest = middle.z - radius - std::max(casterReach, 0.0f);
    const float farthest = middle.z + radius;
    glm::mat4 project(1.0f);
    project[0][0] = 1.0f / radius;
    project[1][1] = 1.0f / radius;
    project[2][2] = 2.0f / (farthest - nearest);
    project[3][0] = -middle.x / radius;
    project[3][1] = -middle.y / radius;
    project[3][2] = -(farthest + nearest) / (farthest - nearest);
    return {project * glm::mat4(toSun), texel, farthest - nearest};
}

}  // namespace trainsim::desktop
