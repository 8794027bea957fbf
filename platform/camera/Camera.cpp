// A camera's matrices, and its joining the camera system.
#include "platform/camera/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/camera/CameraSystem.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {

void Camera::OnEnable() {
    if (CameraSystem* cameras = runtime().FindService<CameraSystem>()) {
        cameras->Add(*this);
    }
}

void Camera::OnDisable() {
    if (CameraSystem* cameras = runtime().FindService<CameraSystem>()) {
        cameras->Remove(*this);
    }
}

glm::mat4 Camera::ViewMatrix() const {
    // The inverse of the camera's placement, without its scale: a scaled parent must not
    // stretch the picture.
    const glm::mat4 placed = glm::translate(glm::mat4(1.0f), transform().Position()) *
                             glm::mat4_cast(glm::normalize(transform().Rotation()));
    return glm::inverse(placed);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    const float fov = std::isfinite(fieldOfView) ? std::clamp(fieldOfView, 1.0f, 179.0f) : 60.0f;
    const float ratio = std::isfinite(aspect) && aspect > 0.0f ? aspect : 1.0f;
    const float nearPlane = std::isfinite(nearClip) ? std::max(nearClip, 1e-3f) : 0.3f;
    const float farPlane =
        std::isfinite(farClip) ? std::max(farClip, nearPlane * 1.001f) : nearPlane * 1000.0f;
    return glm::perspectiveLH_NO(glm::radians(fov), ratio, nearPlane, farPlane);
}

}  // namespace trainsim
