// Reads the mesh renderers into draws and sorts them for a camera.
#include "platform/desktop/gl/ShapeDraws.h"

#include <algorithm>
#include <tuple>

#include "platform/desktop/gl/TextureCache.h"
#include "platform/desktop/gl/WorldDressing.h"
#include "platform/runtime/Runtime.h"
#include "platform/train/RailTrack.h"

namespace trainsim::desktop {

namespace {

// Large flat things (the ground) repeat their texture every few metres instead of stretching it.
glm::vec2 UvScaleFor(MeshShape shape, glm::vec3 scale) {
    if (shape == MeshShape::Plane) {
        // A plane scaled 40 by 12 repeats 10 by 3 times; a side under 4 stays at one repeat.
        return glm::max(glm::vec2(1.0f), glm::vec2(scale.x, scale.z) / 4.0f);
    }
    return glm::vec2(1.0f);
}

ShapeDraw DrawOf(const MeshRenderer& mesh, TextureCache& textures) {
    ShapeDraw draw;
    const Transform& t = mesh.gameObject().transform();
    draw.shape = mesh.mesh;
    Color tint = mesh.color;
    Texture* texture = nullptr;
    if (Material* material = mesh.material.Get()) {
        // The material's colour multiplies the renderer's own, alpha too: 0.5 and 0.5 give 0.25.
        tint = {tint.r * material->color.r, tint.g * material->color.g, tint.b * material->color.b,
                tint.a * material->color.a};
        texture = material->mainTexture.Get();
    }
    draw.texture = textures.Get(texture);
    draw.pattern = texture != nullptr;
    draw.tint = {tint.r, tint.g, tint.b, tint.a};
    // One translucent colour is enough to need blending, be it the tint or either of the texture's
    // two, hence the smaller alpha.
    draw.seeThrough = tint.a < 1.0f ||
                      (texture != nullptr && std::min(texture->base.a, texture->accent.a) < 1.0f);
    draw.model = t.LocalToWorld();
    const glm::mat3 linear(draw.model);
    // The inverse transpose keeps normals at right angles to their faces under uneven scaling: a
    // scale of (2, 1, 1) halves a normal's x instead of doubling it.
    draw.normalMatrix = glm::transpose(glm::inverse(linear));
    // The determinant is negative when an odd number of axes is flipped: (-1, 1, 1) mirrors, (-1,
    // -1, 1) is only a turn.
    draw.mirrored = glm::determinant(linear) < 0.0f;
    // Half this vector's length is the scaled cube's half diagonal, used as the bounding radius
    // below: (2, 1, 2) gives 1.5.
    const glm::vec3 scale = t.LossyScale();
    draw.uvScale = UvScaleFor(mesh.mesh, scale);
    // Every unit shape fits the unit cube around the object's origin.
    draw.bounds = {glm::vec3(draw.model[3]), 0.5f * glm::length(scale)};
    draw.castsShadow = mesh.castShadows;
    return draw;
}

}  // namespace

void GatherScene(Runtime& runtime, TextureCache& textures, std::vector<ShapeDraw>& shapes,
                 std::vector<RailTrack*>& tracks, const Dressed* dressed) {
    shapes.clear();
    tracks.clear();
    runtime.ForEachObject([&](GameObject& object) {
        if (!object.activeInHierarchy()) {
            return;
        }
        for (const auto& component : object.Components()) {
            if (!component->enabled()) {
                continue;
            }
            if (const auto* mesh = dynamic_cast<const MeshRenderer*>(component.get())) {
                // Looked up by object, so it drops each mesh renderer on it, while a rail track on
                // the same object is still gathered.
                if (dressed != nullptr && dressed->hidden.contains(&object)) {
                    continue;
                }
                shapes.push_back(DrawOf(*mesh, textures));
                if (dressed != nullptr && dressed->glowing.contains(&object)) {
                    shapes.back().glow = 1.0f;
                    shapes.back().castsShadow = false;
                }
            } else if (auto* track = dynamic_cast<RailTrack*>(component.get())) {
                tracks.push_back(track);
            }
        }
    });
}

void OrderForCamera(std::vector<const ShapeDraw*>& draws, glm::vec3 eye) {
    const auto key = [eye](const ShapeDraw* d) {
        const float away = glm::distance(d->bounds.centre, eye);
        if (d->seeThrough) {
            // false sorts before true, so solids come first. The constants in the middle leave
            // distance alone to decide, negated so that 30 m (-30) goes ahead of 5 m (-5).
            return std::make_tuple(true, false, 0, 0u, -away);
        }
        return std::make_tuple(false, d->shape == MeshShape::Plane, static_cast<int>(d->shape),
                               d->texture, away);
    };
    // std::sort is not stable, so draws with equal keys may come out in either order.
    std::sort(draws.begin(), draws.end(),
              [&](const ShapeDraw* a, const ShapeDraw* b) { return key(a) < key(b); });
}

}  // namespace trainsim::desktop
