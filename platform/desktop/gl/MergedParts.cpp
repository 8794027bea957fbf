// Groups, hashes and merges parts; a mesh is built once and then found by its parts' hash.
#include "platform/desktop/gl/MergedParts.h"
#include "platform/desktop/gl/ByteHash.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

namespace trainsim::desktop {

namespace {

// Meshes unused for this many frames go.
constexpr std::uint64_t kKeepFrames = 300;

// Adding a half before the cut to a byte rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128.
// The clamp comes first, so a value above 1 gives 255 rather than overflowing the byte.
std::uint8_t Channel(float c) {
    return static_cast<std::uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

// The texels start opaque white and `changed_` starts true, so the first Texture() call makes and
// uploads the texture even with no colour added yet.
Palette::Palette() : texels_(static_cast<std::size_t>(kSide * kSide * 4), 255) {}

// Colours are told apart by their 24 bits after rounding, so two nearly equal ones may share a
// texel. Alpha is dropped, which suits Emit: it merges only parts whose alpha is at least 1.
glm::vec2 Palette::UvOf(glm::vec4 colour) {
    const std::uint32_t rgb = (std::uint32_t{Channel(colour.r)} << 16) |
                              (std::uint32_t{Channel(colour.g)} << 8) | Channel(colour.b);
    auto it = index_.find(rgb);
    if (it == index_.end()) {
        // A full palette reuses its last texel: a wrong colour rather than a failure.
        const int i = std::min(static_cast<int>(index_.size()), kSide * kSide - 1);
        it = index_.emplace(rgb, i).first;
        std::uint8_t* texel = &texels_[static_cast<std::size_t>(i) * 4];
        texel[0] = static_cast<std::uint8_t>(rgb >> 16);
        texel[1] = static_cast<std::uint8_t>(rgb >> 8);
        texel[2] = static_cast<std::uint8_t>(rgb);
        texel[3] = 255;
        changed_ = true;
    }
    const int i = it->second;
    // The half aims at the texel's middle, away from its neighbours: index 65 is column 1, row 1,
    // so both coordinates are 1.5 / 64.
    return {(static_cast<float>(i % kSide) + 0.5f) / kSide,
            (static_cast<float>(i / kSide) + 0.5f) / kSide};
}

// The texture is made once and keeps its name; later uploads replace its contents, so draws that
// already hold the name get the new colours too.
GLuint Palette::Texture() {
    if (changed_) {
        if (!texture_) {
            texture_ = NewTexture();
        }
        glBindTexture(GL_TEXTURE_2D, texture_.get());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texels_.data());
        // Neighbouring texels are unrelated colours, which a linear filter would mix. The default
        // minifying filter would also need mip levels, and there are none.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        changed_ = false;
    }
    return texture_.get();
}

MergedParts::MergedParts(unsigned white) : white_(white) {
    // Coarser than the scenery's own shapes: a model has many small round parts, and a software
    // renderer shades its vertices on one thread.
    units_[static_cast<std::size_t>(MeshShape::Box)] = MakeBox();
    units_[static_cast<std::size_t>(MeshShape::Cylinder)] = MakeCylinder(10);
    units_[static_cast<std::size_t>(MeshShape::Cone)] = MakeCone(10);
    units_[static_cast<std::size_t>(MeshShape::Sphere)] = MakeSphere(7, 12);
    units_[static_cast<std::size_t>(MeshShape::Plane)] = MakePlane();
}

void MergedParts::Emit(const std::vector<Part>& parts, const glm::mat4& owner,
                       std::vector<ShapeDraw>& out, int shell) {
    // Groups of parts that show alike, in a fixed order so that the same build hashes the same.
    std::map<std::tuple<float, float, bool>, std::vector<const Part*>> groups;
    single_.clear();
    for (const Part& part : parts) {
        if (part.glow > 0.0f || part.colour.a < 1.0f || part.moving) {
            single_.push_back(part);
        } else {
            groups[{part.reach, part.from, part.castsShadow}].push_back(&part);
        }
    }
    EmitParts(single_, owner, white_, out, shell);
    // This call is for the name the draws need; colours first met in the loop below wait for the
    // second call at the end.
    const GLuint palette = palette_.Texture();
    const glm::mat3 linear(owner);
    const glm::mat3 normals = glm::transpose(glm::inverse(linear));
    // The longest axis is taken so that the sphere still holds the mesh under uneven scaling: an
    // owner scaling by 1, 2 and 1 doubles the radius.
    const float stretch =
        std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
    for (const auto& [look, members] : groups) {
        // The key covers just what is baked into the mesh, so groups that differ in reach or
        // shadow, and models placed elsewhere, can share one. Order counts: the same parts listed
        // differently give another key. Mixing field by field keeps a Part's padding bytes out of
        // it.
        std::uint64_t key = kByteHashStart;
        for (const Part* p : members) {
            key = MixBytes(key, &p->shape, sizeof(p->shape));
            key = MixBytes(key, &p->local, sizeof(p->local));
            key = MixBytes(key, &p->colour, sizeof(p->colour));
        }
        const Merged& merged = MeshOf(members, key);
        ShapeDraw draw;
        // An unordered_map doesn't move its elements as it grows, so this pointer outlives later
        // insertions, but not a Prune() that drops the mesh.
        draw.mesh = &merged.mesh;
        draw.texture = palette;
        draw.model = owner;
        draw.normalMatrix = normals;
        draw.mirrored = glm::determinant(linear) < 0.0f;
        draw.bounds = {glm::vec3(owner * glm::vec4(merged.bounds.centre, 1.0f)),
                       merged.bounds.radius * stretch};
        draw.reach = std::get<0>(look);
        draw.from = std::get<1>(look);
        draw.castsShadow = std::get<2>(look);
        draw.shell = shell;
        out.push_back(draw);
    }
    // Uploaded after the meshes asked for new colours.
    palette_.Texture();
}

const MergedParts::Merged& MergedParts::MeshOf(const std::vector<const Part*>& parts,
                                               std::uint64_t key) {
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        MeshData data;
        for (const Part* p : parts) {
            const MeshData& unit = units_[static_cast<std::size_t>(p->shape)];
            const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(p->local)));
            const glm::vec2 uv = palette_.UvOf(p->colour);
            // A unit shape's indices count from its own first vertex, so they are shifted past the
            // vertices already merged: with 24 in place, index 3 becomes 27.
            const auto base = static_cast<std::uint32_t>(data.vertices.size());
            for (const Vertex& v : unit.vertices) {
                data.vertices.push_back({glm::vec3(p->local * glm::vec4(v.position, 1.0f)),
                                         glm::normalize(normals * v.normal), uv});
            }
            for (const std::uint32_t i : unit.indices) {
                data.indices.push_back(base + i);
            }
        }
        glm::vec3 lo(1e30f);
        glm::vec3 hi(-1e30f);
        for (const Vertex& v : data.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        Merged merged;
        merged.mesh = GpuMesh(data);
        // The sphere goes round the bounding box: corners (0, 0, 0) and (2, 4, 4) give the centre
        // (1, 2, 2) and the radius 3.
        merged.bounds = {(lo + hi) * 0.5f, glm::distance(lo, hi) * 0.5f};
        it = cache_.emplace(key, std::move(merged)).first;
    }
    // Marked on a hit as well as on a build, since Prune() measures disuse from here.
    it->second.used = frame_;
    return it->second;
}

// Time is counted in calls to this method. A mesh last used at frame 1 is kept while `frame_` is
// 301 and goes at 302, as 1 + 300 < 302.
void MergedParts::Prune() {
    ++frame_;
    std::erase_if(cache_,
                  [&](const auto& entry) { return entry.second.used + kKeepFrames < frame_; });
}

}  // namespace trainsim::desktop
