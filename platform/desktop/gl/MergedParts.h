// Models built from parts, drawn in few calls: the parts alike in how far they show and whether
// they cast a shadow are merged into one mesh, coloured through a palette texture, and a mesh is
// shared by every model built the same (every mast, every post, every coach of a train). Lamps,
// see-through parts and moving ones (the wheels' bars) stay draws of their own.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/desktop/gl/GpuMesh.h"
#include "platform/desktop/gl/Parts.h"

namespace trainsim::desktop {

// Flat colours as texels of one small texture, so that a mesh of many colours is one draw.
class Palette {
public:
    Palette();
    // Where `colour` is in the texture (added the first time it is asked for).
    glm::vec2 UvOf(glm::vec4 colour);
    // Uploads what was added since the last call, and gives the texture.
    GLuint Texture();

private:
    static constexpr int kSide = 64;
    std::vector<std::uint8_t> texels_;
    std::unordered_map<std::uint32_t, int> index_;
    GlTexture texture_;
    bool changed_ = true;
};

class MergedParts {
public:
    explicit MergedParts(unsigned white);
    // The draws of `parts` placed by `owner` (see EmitParts).
    void Emit(const std::vector<Part>& parts, const glm::mat4& owner, std::vector<ShapeDraw>& out,
              int shell = -1);
    // Forgets the meshes no model has used for a while (a level left behind).
    void Prune();
    std::size_t meshes() const { return cache_.size(); }

private:
    struct Merged {
        GpuMesh mesh;
        Sphere bounds;  ///< in the owner's frame
        std::uint64_t used = 0;
    };

    const Merged& MeshOf(const std::vector<const Part*>& parts, std::uint64_t key);

    unsigned white_;
    Palette palette_;
    std::array<MeshData, 5> units_;  ///< in MeshShape order
    std::unordered_map<std::uint64_t, Merged> cache_;
    std::uint64_t frame_ = 1;
    std::vector<Part> single_;
};

}  // namespace trainsim::desktop
