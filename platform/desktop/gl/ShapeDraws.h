// What the scene pass draws of the mesh renderers: each one's shape, look and placement taken
// once a frame, and the order a camera draws the visible ones in.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/desktop/gl/ViewVolume.h"
#include "platform/runtime/MeshRenderer.h"

namespace trainsim {
class RailTrack;
class Runtime;
}  // namespace trainsim

namespace trainsim::desktop {

class GpuMesh;
class TextureCache;

struct ShapeDraw {
    MeshShape shape = MeshShape::Box;
    unsigned texture = 0;  ///< GL texture name
    bool pattern = false;  ///< the texture is a material's pattern of blocks, not lettering
    glm::vec4 tint{1.0f};
    glm::mat4 model{1.0f};
    glm::mat3 normalMatrix{1.0f};
    glm::vec2 uvScale{1.0f};
    Sphere bounds;
    bool castsShadow = true;
    bool mirrored = false;          ///< scaled inside out, so its faces wind the other way
    bool seeThrough = false;        ///< blended over what is behind it
    float glow = 0.0f;              ///< 1: its own colour, unlit and through the haze (a lamp)
    float reach = 0.0f;             ///< metres beyond which it is too small to draw; 0: no limit
    float from = 0.0f;              ///< metres within which it is not drawn (a halo seen from afar)
    int shell = -1;                 ///< the vehicle it is part of (an index into Dressed::shells)
    const GpuMesh* mesh = nullptr;  ///< a merged model's mesh, instead of the unit `shape`
};

struct Dressed;

// The enabled mesh renderers of active objects, and the enabled rail tracks; those `dressed`
// stands in for are left out, and those it lights glow.
void GatherScene(Runtime& runtime, TextureCache& textures, std::vector<ShapeDraw>& shapes,
                 std::vector<RailTrack*>& tracks, const Dressed* dressed = nullptr);

// Solid shapes first, grouped by shape and texture so that state changes little, nearest
// first within a group so that what is hidden is not shaded; the flat planes (the ground)
// last of them since almost everything stands on them. Then the see-through ones, farthest
// first, so that each blends over what is behind it.
void OrderForCamera(std::vector<const ShapeDraw*>& draws, glm::vec3 eye);

}  // namespace trainsim::desktop
