// A box collider: a centre and size in the object's local space.
#pragma once

#include <glm/glm.hpp>

#include "platform/physics/Collider.h"

namespace trainsim {

// Field names match the scene files ("center", "size", "isTrigger").
class BoxCollider : public Collider {
public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};

    // The local box carried by the object's world position and rotation, each axis stretched
    // by the lossy scale (so a rotated parent with uneven scale gives a box, never a shear).
    OrientedBox WorldBox() const override;
};

}  // namespace trainsim
