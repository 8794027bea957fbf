// Builds the unit shapes and the swept rails.
#include "platform/desktop/gl/Geometry.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

namespace trainsim::desktop {

namespace {

// Builds triangle meshes in memory: unit shapes centred on the origin, and rails, sleepers and
// ballast swept along a line of points. Helpers append to the mesh they are given and count its
// vertices first, so their indices hold wherever they start. MakeRails and MakeTrackPieces both
// walk the line through Lay, the first into one mesh, the second cut into pieces with bounds.
// Triangles wind counter-clockwise seen from the side their normal points to.
std::uint32_t Count(const MeshData& mesh) {
    return static_cast<std::uint32_t>(mesh.vertices.size());
}

// A flat quad from four corners in counter-clockwise order.
void Quad(MeshData& mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal) {
    // Four new vertices for each quad, shared with no neighbour, keep the normals flat at the
    // edges.
    const std::uint32_t base = Count(mesh);
    mesh.vertices.push_back({a, normal, {0, 0}});
    mesh.vertices.push_back({b, normal, {1, 0}});
    mesh.vertices.push_back({c, normal, {1, 1}});
    mesh.vertices.push_back({d, normal, {0, 1}});
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A box between two corners, axis-aligned.
void Block(MeshData& mesh, glm::vec3 lo, glm::vec3 hi) {
    // Corners 0 to 3 go round the low-z face and 4 to 7 repeat them at high z.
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
    // The rim's first point is repeated at the end, so the last triangle needs no wrap-around: 8
    // segments give 9 rim vertices.
    for (int i = 0; i <= segments; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        const float x = 0.5f * std::cos(a);
        const float z = 0.5f * std::sin(a);
        mesh.vertices.push_back({{x, y, z}, normal, {x + 0.5f, z + 0.5f}});
    }
    for (int i = 0; i < segments; ++i) {
        const std::uint32_t a = centre + 1 + static_cast<std::uint32_t>(i);
        // The rim runs from +X towards +Z, which is clockwise seen from above, so the upward cap
        // swaps its last two indices.
        if (up) {
            mesh.indices.insert(mesh.indices.end(), {centre, a + 1, a});
        } else {
            mesh.indices.insert(mesh.indices.end(), {centre, a, a + 1});
        }
    }
}

// The side of a cylinder or cone from radius r0 at the bottom to r1 at the top.
void Side(MeshData& mesh, int segments, float r0, float r1) {
    const std::uint32_t base = Count(mesh);
    // The side rises 1 while it moves in by `slope`, so (1, slope) is at right angles to it. For
    // the cone, slope is 0.5 and (-0.5, 1) dot (1, 0.5) is 0; for the cylinder it is 0 and the
    // normal is level.
    const float slope = r0 - r1;  // the normal leans up as the side narrows
    // The seam has two vertex pairs at one place, with u 0 and u 1, so a texture goes round once
    // without running backwards.
    for (int i = 0; i <= segments; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        const float a = glm::two_pi<float>() * u;
        const glm::vec3 dir{std::cos(a), 0, std::sin(a)};
        const glm::vec3 normal = glm::normalize(glm::vec3(dir.x, slope, dir.z));
        mesh.vertices.push_back({dir * r0 + glm::vec3(0, -0.5f, 0), normal, {u, 0}});
        mesh.vertices.push_back({dir * r1 + glm::vec3(0, 0.5f, 0), normal, {u, 1}});
    }
    for (int i = 0; i < segments; ++i) {
        // Vertices alternate bottom, top, so each step round the side moves on by two.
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
    // The top vertices all meet at the apex but keep their own normals, so the shading still
    // varies round the tip. One triangle of each pair has no area there.
    Side(mesh, segments, 0.5f, 0.0f);
    Cap(mesh, segments, -0.5f, false);
    return mesh;
}

// Rows run from the bottom pole at v 0 to the top pole at v 1, each with segments + 1 vertices
// because the seam is repeated. With 4 rings and 8 segments that is 5 rows of 9, or 45 vertices.
// At the poles a row shrinks to a point and one triangle of each pair has practically no area.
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
    // This corner order makes u run along +Z and v along +X.
    Quad(mesh, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {0, 1, 0});
    return mesh;
}

namespace {

constexpr float kRailWidth = 0.08f;
constexpr float kRailHeight = 0.15f;
constexpr float kSleeperSpacing = 0.7f;
constexpr float kSleeperHalfWidth = 0.12f;  ///< along the track
constexpr float kSleeperOverhang = 0.35f;   ///< beyond each rail
// Between the bed at 0 and the rail tops at 0.15, so that the flat surfaces do not fight for the
// same depth.
constexpr float kSleeperTop = 0.04f;
constexpr float kBedShoulder = 0.8f;  ///< beyond the sleepers' ends

// The horizontal unit vector to the right of travel from `a` to `b` (+X for travel along +Z).
glm::vec3 RightOf(glm::vec3 a, glm::vec3 b) {
    // The points must differ in x or z, or this normalises a zero vector; Lay and MakeTrackPieces
    // skip such spans first. From (0,0,0) to (0,0,2) it gives (1,0,0).
    return glm::normalize(glm::vec3(b.z - a.z, 0.0f, a.x - b.x));
}

// Height is ignored, so sleeper spacing and piece lengths are measured on the plan, even on a
// slope.
float FlatLength(glm::vec3 a, glm::vec3 b) {
    return glm::length(glm::vec2(b.x - a.x, b.z - a.z));
}

// Both rails from `a` to `b`: a top and two sides each.
void RailSpan(MeshData& mesh, glm::vec3 a, glm::vec3 b, float gauge) {
    const glm::vec3 side = RightOf(a, b);
    const glm::vec3 w = side * (kRailWidth * 0.5f);
    const glm::vec3 h{0, kRailHeight, 0};
    // The gauge is taken between rail centres: at 1.4 the right rail covers 0.66 to 0.74 from the
    // centre line.
    for (const float offset : {-0.5f * gauge, 0.5f * gauge}) {
        const glm::vec3 o = side * offset;
        Quad(mesh, a + o - w + h, b + o - w + h, b + o + w + h, a + o + w + h, {0, 1, 0});
        Quad(mesh, a + o + w, a + o + w + h, b + o + w + h, b + o + w, side);
        Quad(mesh, a + o - w, b + o - w, b + o - w + h, a + o - w + h, -side);
    }
}

// A sleeper's top across the track at `at`, heading along `forward`.
void Sleeper(MeshData& mesh, glm::vec3 at, glm::vec3 forward, glm::vec3 side, float gauge) {
    const glm::vec3 f = forward * kSleeperHalfWidth;
    // At a gauge of 1.4 a sleeper reaches 0.7 + 0.35 = 1.05 to each side, and the bed in BedSpan
    // 1.85.
    const glm::vec3 half = side * (gauge * 0.5f + kSleeperOverhang);
    const glm::vec3 top{0, kSleeperTop, 0};
    Quad(mesh, at - half - f + top, at - half + f + top, at + half + f + top, at + half - f + top,
         {0, 1, 0});
}

// The ballast from `a` to `b`, flat and a little wider than the sleepers.
void BedSpan(MeshData& mesh, glm::vec3 a, glm::vec3 b, float gauge) {
    const glm::vec3 half = RightOf(a, b) * (gauge * 0.5f + kSleeperOverhang + kBedShoulder);
    Quad(mesh, a - half, b - half, b + half, a + half, {0, 1, 0});
}

// The top of each rail from `a` to `b`, as two lines.
void RailLines(MeshData& mesh, glm::vec3 a, glm::vec3 b, float gauge) {
    const glm::vec3 side = RightOf(a, b);
    // Raised a little above the rail tops, so the lines are not lost in the surface they run
    // along.
    const glm::vec3 h{0, kRailHeight + 0.005f, 0};
    for (const float offset : {-0.5f * gauge, 0.5f * gauge}) {
        const std::uint32_t base = Count(mesh);
        mesh.vertices.push_back({a + side * offset + h, {0, 1, 0}, {0, 0}});
        mesh.vertices.push_back({b + side * offset + h, {0, 1, 0}, {1, 0}});
        // Indices come in pairs, two to a line, so this mesh must be drawn as lines and kept apart
        // from the triangle meshes.
        mesh.indices.insert(mesh.indices.end(), {base, base + 1});
    }
}

// Rails, sleepers and bed along points [first, last], each into its mesh when given one;
// `sleeperDue` carries the distance to the next sleeper from one piece to the next.
void Lay(const std::vector<glm::vec3>& centre, std::size_t first, std::size_t last, float gauge,
         float& sleeperDue, MeshData* rails, MeshData* sleepers, MeshData* bed) {
    for (std::size_t i = first; i < last; ++i) {
        const glm::vec3 a = centre[i];
        const glm::vec3 b = centre[i + 1];
        const float length = FlatLength(a, b);
        // A span this short has no usable direction: the normalisations below would divide by zero
        // or nearly so.
        if (length < 1e-4f) {
            continue;
        }
        if (bed != nullptr) {
            BedSpan(*bed, a, b, gauge);
        }
        if (rails != nullptr) {
            RailSpan(*rails, a, b, gauge);
        }
        // `forward` keeps the slope while `side` is level, so a sleeper tilts with the gradient
        // but never sideways.
        const glm::vec3 forward = glm::normalize(b - a);
        const glm::vec3 side = RightOf(a, b);
        // With 0 due and a span of 1.0, sleepers fall at 0 and 0.7; the next would be at 1.4, so
        // 0.4 is carried into the next span. The count advances even without a sleeper mesh, which
        // keeps the spacing the same.
        for (; sleeperDue <= length; sleeperDue += kSleeperSpacing) {
            if (sleepers != nullptr) {
                Sleeper(*sleepers, glm::mix(a, b, sleeperDue / length), forward, side, gauge);
            }
        }
        sleeperDue -= length;
    }
}

}  // namespace

MeshData MakeRails(const std::vector<glm::vec3>& centre, float gauge) {
    MeshData mesh;
    float sleeperDue = 0.0f;
    // Fewer than two points give an empty mesh; the test also keeps size() - 1 from wrapping on an
    // empty line.
    if (centre.size() >= 2) {
        Lay(centre, 0, centre.size() - 1, gauge, sleeperDue, &mesh, &mesh, nullptr);
    }
    return mesh;
}

std::vector<TrackPiece> MakeTrackPieces(const std::vector<glm::vec3>& centre, float gauge,
                                        float length) {
    std::vector<TrackPiece> pieces;
    float sleeperDue = 0.0f;
    std::size_t first = 0;
    while (first + 1 < centre.size()) {
        // Points up to `length` metres on, and at least one span.
        std::size_t last = first + 1;
        float run = FlatLength(centre[first], centre[last]);
        // Looks one span ahead before taking it. With spans of 10 and a length of 25 a piece takes
        // two; a single span longer than `length` still makes a piece by itself.
        while (last + 1 < centre.size() &&
               run + FlatLength(centre[last], centre[last + 1]) <= length) {
            run += FlatLength(centre[last], centre[last + 1]);
            ++last;
        }
        TrackPiece piece;
        Lay(centre, first, last, gauge, sleeperDue, &piece.rails, &piece.sleepers, &piece.bed);
        for (std::size_t i = first; i < last; ++i) {
            // Same limit as in Lay, since RailLines needs a direction as well.
            if (FlatLength(centre[i], centre[i + 1]) >= 1e-4f) {
                RailLines(piece.railLines, centre[i], centre[i + 1], gauge);
            }
        }
        // The box starts inside out, so the first vertex sets both corners.
        glm::vec3 lo(1e30f);
        glm::vec3 hi(-1e30f);
        for (const MeshData* mesh : {&piece.rails, &piece.sleepers, &piece.bed}) {
            for (const Vertex& v : mesh->vertices) {
                lo = glm::min(lo, v.position);
                hi = glm::max(hi, v.position);
            }
        }
        // An empty bed means that every span was too short. The box is then still inside out, so
        // the piece is dropped.
        if (!piece.bed.vertices.empty()) {
            // The sphere round the box: its centre, and half its diagonal as radius.
            piece.bounds = {(lo + hi) * 0.5f, glm::distance(lo, hi) * 0.5f};
            pieces.push_back(std::move(piece));
        }
        // The next piece starts at the point where this one ended, so the track has no gap between
        // them.
        first = last;
    }
    return pieces;
}

}  // namespace trainsim::desktop
