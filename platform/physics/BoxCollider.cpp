// World placement of a box collider.
#include "platform/physics/BoxCollider.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/runtime/Transform.h"

namespace trainsim {

OrientedBox BoxCollider::WorldBox() const {
    const Transform& t = transform();
    const glm::quat rotation = t.Rotation();
    const glm::vec3 scale = t.LossyScale();
    const glm::mat3 basis = glm::mat3_cast(rotation);

    OrientedBox box;
    box.center = t.Position() + rotation * (scale * center);
    box.axes = {basis[0], basis[1], basis[2]};
    // A mirrored axis still spans the same extent.
    box.halfExtents = glm::abs(scale * size) * 0.5f;
    return box;
}

}  // namespace trainsim
