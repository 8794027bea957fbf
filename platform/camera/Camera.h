// A camera the renderer draws the scene through: its lens, its place on screen, its order.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/runtime/Behaviour.h"
#include "platform/runtime/Color.h"

namespace trainsim {

// Looks along its object's forward (+Z) with +Y up and +X to the right of the picture. Joins
// the runtime's CameraSystem while enabled.
class Camera : public Behaviour {
public:
    float fieldOfView = 60.0f;  ///< vertical, degrees
    float nearClip = 0.3f;      ///< metres
    float farClip = 2000.0f;    ///< metres
    std::int32_t depth = 0;     ///< draw order: a higher depth is drawn later, on top
    Color clearColor{0.19f, 0.30f, 0.47f, 1.0f};
    glm::vec4 viewportRect{0.0f, 0.0f, 1.0f, 1.0f};  ///< x, y, width, height as screen fractions

    void OnEnable() override;
    void OnDisable() override;

    // World to view space: the view space is the camera's own, its depth running along +Z.
    glm::mat4 ViewMatrix() const;
    // View to clip space for OpenGL (depth -1..1) at `aspect` = width / height. A lens the data
    // left unusable is pulled back into range rather than fill the picture with NaN.
    glm::mat4 ProjectionMatrix(float aspect) const;
};

}  // namespace trainsim
