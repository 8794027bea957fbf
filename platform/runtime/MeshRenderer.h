// What an object looks like: one of the renderer's primitive shapes in a material. Headless runs
// keep it as data; the desktop renderer draws it.
#pragma once

#include "platform/runtime/Asset.h"
#include "platform/runtime/Behaviour.h"
#include "platform/runtime/Color.h"
#include "platform/runtime/Enum.h"

namespace trainsim {

TRAINSIM_ENUM(MeshShape, Box, Cylinder, Cone, Sphere, Plane)

class MeshRenderer : public Behaviour {
public:
    MeshShape mesh = MeshShape::Box;  ///< a unit shape, sized by the object's scale
    Ref<Material> material;           ///< shared: a new main texture shows on every user
    Color color = Color::White();     ///< tint over the material's colour
    bool castShadows = true;
};

}  // namespace trainsim
