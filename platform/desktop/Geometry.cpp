// Builds the unit shapes and the swept rails.
#include "platform/desktop/Geometry.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

namespace trainsim::desktop {

namespace {

// Builds indexed triangle meshes on the CPU, each vertex holding a position, a normal and a
// texture coordinate. The small helpers append to a mesh that the caller passes in and number
// their indices from its current vertex count, so several pieces can share one mesh in any order.
// The Make functions start from an empty mesh, add their pieces and return it; the unit shapes fit
// a cube of side 1 around the origin, so an object's scale is its size.
std::uint32_t Count(const MeshData& mesh) {
    return static_cast<std::uint32_t>(mesh.vertices.size());
}

// A flat quad from four corners in counter-clockwise order.
void Quad(MeshData& mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal) {
    const std::uint32_t base = Count(mesh);
    mesh.vertices.push_back({a, normal, {0, 0}});
    mesh.vertices.push_back({b, normal, {1, 0}});
    mesh.vertices.push_back({c, normal, {1, 1}});
    mesh.vertices.push_back({d, normal, {0, 1}});
    // Two triangles share the a-c edge. With four vertices already in the mesh, base is 4 and the
    // indices are 4, 5, 6 and 4, 6, 7.
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A box between two corners, axis-aligned.
void Block(MeshData& mesh, glm::vec3 lo, glm::vec3 hi) {
    // Corners 0 to 3 go round the lo.z face and 4 to 7 repeat that order at hi.z; the faces below
    // pick from them so that each winds counter-clockwise seen from outside.
    const glm::vec3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z},
                            {lo.x, hi.y, lo.z}, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z},
                            {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    Quad(mesh, p[1], p[0], p[3], p[2], {0, 0, -1});
    Quad(mesh, p[4], p[5], p[6], p[7], {0, 0, 1});
    Quad(mesh, p[0], p[4], p[7], p[3], {-1, 0, 0});
    Quad(mesh, p[5], p[1], p[2], p[6], {1, 0, 0});
    Quad(mesh, p[3], p[7], p[6], p[2], {0, 1, 0});
    Quad(mesh, p[0], p[1], p[5], p[4], {0, -1, 0});
}

// A disc cap at height y facing up or down.
void Cap(MeshData& mesh, int segments, float y, bool up) {
    const std::uint32_t centre = Count(mesh);
    const glm::vec3 normal{0, up ? 1.0f : -1.0f, 0};
    mesh.vertices.push_back({{0, y, 0}, normal, {0.5f, 0.5f}});
    // The rim's first point is stored again at the end, so the last triangle can use a + 1 without
    // wrapping: 24 segments give 1 + 25 vertices.
    for (int i = 0; i <= segments; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        const float x = 0.5f * std::cos(a);
        const float z = 0.5f * std::sin(a);
        mesh.vertices.push_back({{x, y, z}, normal, {x + 0.5f, z + 0.5f}});
    }
    for (int i = 0; i < segments; ++i) {
        const std::uint32_t a = centre + 1 + static_cast<std::uint32_t>(i);
        if (up) {
            // Angles run from x towards z, which is clockwise seen from above, so the upper cap
            // swaps two indices to face up.
            mesh.indices.insert(mesh.indices.end(), {centre, a + 1, a});
        } else {
            mesh.indices.insert(mesh.indices.end(), {centre, a, a + 1});
        }
    }
}

// The side of a cylinder or cone from radius r0 at the bottom to r1 at the top.
void Side(MeshData& mesh, int segments, float r0, float r1) {
    const std::uint32_t base = Count(mesh);
    const float slope = r0 - r1;  // the normal leans up as the side narrows
    for (int i = 0; i <= segments; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        const float a = glm::two_pi<float>() * u;
        const glm::vec3 dir{std::cos(a), 0, std::sin(a)};
        // The height is 1, so the radius lost over it is the normal's upward part before scaling:
        // 0.5 for the unit cone, 0 for a cylinder.
        const glm::vec3 normal = glm::normalize(glm::vec3(dir.x, slope, dir.z));
        mesh.vertices.push_back({dir * r0 + glm::vec3(0, -0.5f, 0), normal, {u, 0}});
        mesh.vertices.push_back({dir * r1 + glm::vec3(0, 0.5f, 0), normal, {u, 1}});
    }
    for (int i = 0; i < segments; ++i) {
        // Each step added a bottom vertex and then a top one, so step i starts at base + 2i and
        // the next step's pair is a + 2 and a + 3.
        const std::uint32_t a = base + 2 * static_cast<std::uint32_t>(i);
        mesh.indices.insert(mesh.indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
}

}  // namespace

MeshData MakeBox() {
    MeshData mesh;
    Block(mesh, glm::vec3(-0.5f), glm::vec3(0.5f));
    return mesh;
}

MeshData MakeCylinder(int segments) {
    MeshData mesh;
    Side(mesh, segments, 0.5f, 0.5f);
    Cap(mesh, segments, 0.5f, true);
    Cap(mesh, segments, -0.5f, false);
    return mesh;
}

MeshData MakeCone(int segments) {
    MeshData mesh;
    Side(mesh, segments, 0.5f, 0.0f);
    Cap(mesh, segments, -0.5f, false);
    return mesh;
}

MeshData MakeSphere(int rings, int segments) {
    MeshData mesh;
    for (int r = 0; r <= rings; ++r) {
        const float v = static_cast<float>(r) / static_cast<float>(rings);
        const float polar = glm::pi<float>() * v;
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float a = glm::two_pi<float>() * u;
            const glm::vec3 n{std::sin(polar) * std::cos(a), -std::cos(polar),
                              std::sin(polar) * std::sin(a)};
            mesh.vertices.push_back({n * 0.5f, n, {u, v}});
        }
    }
    // Each ring holds segments + 1 vertices because the seam is stored twice, with u 0 and 1. With
    // 24 segments a row is 25, so ring 1, segment 2 starts at vertex 27.
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t a =
                static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(s);
            mesh.indices.insert(mesh.indices.end(),
                                {a, a + row, a + row + 1, a, a + row + 1, a + 1});
        }
    }
    return mesh;
}

MeshData MakePlane() {
    MeshData mesh;
    Quad(mesh, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {0, 1, 0});
    return mesh;
}

MeshData MakeRails(const std::vector<glm::vec3>& centre, float gauge) {
    MeshData mesh;
    constexpr float kRailWidth = 0.08f;
    constexpr float kRailHeight = 0.15f;
    constexpr float kSleeperSpacing = 0.7f;
    // Starting at the full spacing puts a sleeper on the first usable segment.
    float sinceSleeper = kSleeperSpacing;
    for (std::size_t i = 0; i + 1 < centre.size(); ++i) {
        const glm::vec3 a = centre[i];
        const glm::vec3 b = centre[i + 1];
        const glm::vec3 along = b - a;
        const float length = glm::length(glm::vec2(along.x, along.z));
        // The length is measured on the ground plane, so repeated points and purely vertical steps
        // are skipped; they have no sideways direction to normalise.
        if (length < 1e-4f) {
            continue;
        }
        const glm::vec3 side = glm::normalize(glm::vec3(along.z, 0, -along.x));
        for (const float offset : {-0.5f * gauge, 0.5f * gauge}) {
            const glm::vec3 o = side * offset;
            const glm::vec3 w = side * (kRailWidth * 0.5f);
            const glm::vec3 h{0, kRailHeight, 0};
            Quad(mesh, a + o - w + h, a + o + w + h, b + o + w + h, b + o - w + h, {0, 1, 0});
            Quad(mesh, a + o + w, b + o + w, b + o + w + h, a + o + w + h, side);
            Quad(mesh, b + o - w, a + o - w, a + o - w + h, b + o - w + h, -side);
        }
        // Sleepers every so often along the way, flat under the rails.
        sinceSleeper += length;
        // A segment gets at most one sleeper, at its start: pieces 0.3 long get one on the first
        // and then on every third.
        if (sinceSleeper >= kSleeperSpacing) {
            sinceSleeper = 0.0f;
            const glm::vec3 fwd = glm::normalize(along) * 0.12f;
            const glm::vec3 half = side * (gauge * 0.5f + 0.35f);
            const glm::vec3 top{0, 0.04f, 0};
            Quad(mesh, a - half - fwd + top, a + half - fwd + top, a + half + fwd + top,
                 a - half + fwd + top, {0, 1, 0});
        }
    }
    return mesh;
}

}  // namespace trainsim::desktop
