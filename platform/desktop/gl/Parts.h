// The pieces the renderer builds models from: a unit shape placed, sized and turned inside its
// owner's frame, in a flat colour, perhaps glowing.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/desktop/gl/ShapeDraws.h"

namespace trainsim::desktop {

struct Part {
    MeshShape shape = MeshShape::Box;
    glm::mat4 local{1.0f};  ///< in the owner's frame
    glm::vec4 colour{1.0f};
    float glow = 0.0f;   ///< 1: shows its own colour whatever the light
    float reach = 0.0f;  ///< metres beyond which it is left out (too small to see); 0: always
    bool castsShadow = true;
    float from = 0.0f;    ///< metres within which it is left out
    bool moving = false;  ///< placed anew every frame (a wheel's bar): never merged
};

// A shape of `size` centred on `centre`, turned by `degrees` (about x, y, z in that order).
glm::mat4 Placed(glm::vec3 centre, glm::vec3 size, glm::vec3 degrees = glm::vec3(0.0f));

// Box and cylinder helpers; a cylinder's axis is its height.
Part Box(glm::vec3 centre, glm::vec3 size, glm::vec4 colour, float reach = 0.0f);
Part Ball(glm::vec3 centre, glm::vec3 size, glm::vec4 colour, float reach = 0.0f);
Part Post(glm::vec3 foot, float height, float thickness, glm::vec4 colour, float reach = 0.0f);
// A cylinder lying along x (a wheel, an axle) or along z (a roof).
Part RodX(glm::vec3 centre, float length, glm::vec2 diameter, glm::vec4 colour, float reach = 0.0f);
Part RodZ(glm::vec3 centre, float length, glm::vec2 diameter, glm::vec4 colour, float reach = 0.0f);

// The parts placed in the world by `owner` (the owner's frame to the world), as draws.
// `shell` is the vehicle the parts belong to, if any.
void EmitParts(const std::vector<Part>& parts, const glm::mat4& owner, unsigned texture,
               std::vector<ShapeDraw>& out, int shell = -1);

}  // namespace trainsim::desktop
