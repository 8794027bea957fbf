// Places parts and turns them into draws.
#include "platform/desktop/gl/Parts.h"

#include <glm/gtc/matrix_transform.hpp>

namespace trainsim::desktop {

// The product is move, turn x, turn y, turn z, scale, so a vertex meets them from the right: it is
// scaled along the shape's own axes, turned about z, then y, then x, and moved last.
glm::mat4 Placed(glm::vec3 centre, glm::vec3 size, glm::vec3 degrees) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), centre);
    if (degrees.x != 0.0f) {
        m = glm::rotate(m, glm::radians(degrees.x), glm::vec3(1, 0, 0));
    }
    if (degrees.y != 0.0f) {
        m = glm::rotate(m, glm::radians(degrees.y), glm::vec3(0, 1, 0));
    }
    if (degrees.z != 0.0f) {
        m = glm::rotate(m, glm::radians(degrees.z), glm::vec3(0, 0, 1));
    }
    return glm::scale(m, size);
}

Part Box(glm::vec3 centre, glm::vec3 size, glm::vec4 colour, float reach) {
    return {MeshShape::Box, Placed(centre, size), colour, 0.0f, reach, true};
}

Part Ball(glm::vec3 centre, glm::vec3 size, glm::vec4 colour, float reach) {
    return {MeshShape::Sphere, Placed(centre, size), colour, 0.0f, reach, true};
}

// The unit cylinder is centred on its origin, so it is raised by half its height to stand on
// `foot`.
Part Post(glm::vec3 foot, float height, float thickness, glm::vec4 colour, float reach) {
    return {MeshShape::Cylinder,
            Placed(foot + glm::vec3(0.0f, 0.5f * height, 0.0f), {thickness, height, thickness}),
            colour,
            0.0f,
            reach,
            true};
}

// The quarter turn about z lays the cylinder's height along x and its own x along y, so
// `diameter.x` is the rod's size in y and `diameter.y` its size in z.
Part RodX(glm::vec3 centre, float length, glm::vec2 diameter, glm::vec4 colour, float reach) {
    return {MeshShape::Cylinder,
            Placed(centre, {diameter.x, length, diameter.y}, {0, 0, 90}),
            colour,
            0.0f,
            reach,
            true};
}

// Here the turn is about x, so `diameter.x` stays the size in x and `diameter.y` becomes the size
// in y.
Part RodZ(glm::vec3 centre, float length, glm::vec2 diameter, glm::vec4 colour, float reach) {
    return {MeshShape::Cylinder,
            Placed(centre, {diameter.x, length, diameter.y}, {90, 0, 0}),
            colour,
            0.0f,
            reach,
            true};
}

// Draws are appended and `out` is never cleared, so several models can share one list.
void EmitParts(const std::vector<Part>& parts, const glm::mat4& owner, unsigned texture,
               std::vector<ShapeDraw>& out, int shell) {
    for (const Part& part : parts) {
        ShapeDraw draw;
        draw.shape = part.shape;
        draw.texture = texture;
        draw.tint = part.colour;
        draw.model = owner * part.local;
        const glm::mat3 linear(draw.model);
        draw.normalMatrix = glm::transpose(glm::inverse(linear));
        draw.mirrored = glm::determinant(linear) < 0.0f;
        const glm::vec3 extent{glm::length(linear[0]), glm::length(linear[1]),
                               glm::length(linear[2])};
        // The radius is half the diagonal of the unit cube once scaled, which holds the shape
        // however it is turned: sides of 2, 3 and 6 give a diagonal of 7 and a radius of 3.5.
        draw.bounds = {glm::vec3(draw.model[3]), 0.5f * glm::length(extent)};
        draw.castsShadow = part.castsShadow;
        draw.seeThrough = part.colour.a < 1.0f;
        draw.glow = part.glow;
        draw.reach = part.reach;
        draw.from = part.from;
        draw.shell = shell;
        out.push_back(draw);
    }
}

}  // namespace trainsim::desktop
