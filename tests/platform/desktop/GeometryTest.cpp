// The unit shapes fill the unit cube the game sizes them by and turn their faces outwards, and
// the track's rails, sleepers and bed follow its centre line, piece by piece.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/desktop/gl/Geometry.h"

namespace trainsim::desktop {
namespace {

// Checks the unit shapes and the track meshes purely through their positions, normals and indices.
// A ShapeCase pairs a mesh with a name, so two table-driven tests can run one set of checks over
// shape after shape and say which one failed. The other tests build track from short centre lines
// and measure gauge, sleeper spacing, coverage and layering. Those that count sleepers or bed
// spans rely on four vertices for each. Every test builds its own meshes, so nothing is shared and
// their order does not matter.
struct ShapeCase {
    const char* name;
    MeshData mesh;
};

TEST(Geometry, EveryShapeSpansTheUnitCubeWithUnitNormalsAndValidTriangles) {
    const ShapeCase cases[] = {{"box", MakeBox()},
                               {"cylinder", MakeCylinder(16)},
                               {"cone", MakeCone(16)},
                               {"sphere", MakeSphere(8, 16)},
                               {"plane", MakePlane()}};
    for (const ShapeCase& c : cases) {
        // The bounds start inside out, so the first vertex sets both. A mesh without vertices
        // keeps them that way and fails the checks below.
        glm::vec3 lo(1e9f);
        glm::vec3 hi(-1e9f);
        for (const Vertex& v : c.mesh.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4) << c.name;
        }
        // Wrapped in a string because comparing two char pointers would compare addresses. The
        // plane has no thickness, so both its y bounds must be 0.
        const bool flat = std::string(c.name) == "plane";
        EXPECT_NEAR(lo.x, -0.5f, 1e-4) << c.name;
        EXPECT_NEAR(hi.x, 0.5f, 1e-4) << c.name;
        EXPECT_NEAR(lo.z, -0.5f, 1e-4) << c.name;
        EXPECT_NEAR(hi.z, 0.5f, 1e-4) << c.name;
        EXPECT_NEAR(lo.y, flat ? 0.0f : -0.5f, 1e-4) << c.name;
        EXPECT_NEAR(hi.y, flat ? 0.0f : 0.5f, 1e-4) << c.name;
        ASSERT_EQ(c.mesh.indices.size() % 3, 0u) << c.name;
        for (const std::uint32_t i : c.mesh.indices) {
            // Indices are unsigned, so this one upper limit is the whole range check.
            ASSERT_LT(i, c.mesh.vertices.size()) << c.name;
        }
    }
}

// Faces are culled by their winding: each triangle must turn, by the right-hand rule, the
// way its normals point (the renderer knows the world is left-handed).
TEST(Geometry, EveryTriangleWindsAboutItsNormal) {
    const std::vector<glm::vec3> curve{{0, 0, 0}, {0, 0, 4}, {0.5f, 0, 8}, {1.5f, 0, 12}};
    // The line is about 12 m long, well within the 100 m limit, so the first piece is enough to
    // test the bend.
    const TrackPiece piece = MakeTrackPieces(curve, 1.435f, 100.0f).at(0);
    const ShapeCase cases[] = {{"box", MakeBox()},           {"cylinder", MakeCylinder(16)},
                               {"cone", MakeCone(16)},       {"sphere", MakeSphere(8, 16)},
                               {"plane", MakePlane()},       {"rails", piece.rails},
                               {"sleepers", piece.sleepers}, {"bed", piece.bed}};
    for (const ShapeCase& c : cases) {
        int checked = 0;
        // Adding 2 to i, rather than taking 2 from the unsigned size, keeps an empty mesh from
        // wrapping round to a huge limit.
        for (std::size_t i = 0; i + 2 < c.mesh.indices.size(); i += 3) {
            const Vertex& a = c.mesh.vertices[c.mesh.indices[i]];
            const Vertex& b = c.mesh.vertices[c.mesh.indices[i + 1]];
            const Vertex& d = c.mesh.vertices[c.mesh.indices[i + 2]];
            // The cross product points the way the corners turn and is twice the triangle's area
            // long, so a triangle with two corners in one place gives nearly zero and has no
            // direction to test.
            const glm::vec3 turn = glm::cross(b.position - a.position, d.position - a.position);
            if (glm::length(turn) < 1e-6f) {
                continue;  // the sphere's poles
            }
            // Only the sign matters, so the three normals are summed without being averaged. On a
            // curved shape the sum stands for the face as a whole.
            EXPECT_GT(glm::dot(turn, a.normal + b.normal + d.normal), 0.0f) << c.name << " " << i;
            ++checked;
        }
        // Without this, a mesh with no triangles, or only degenerate ones, would pass unchecked.
        EXPECT_GT(checked, 0) << c.name;
    }
}

// Compares the winding with the world's up rather than with the normals: a plane whose winding and
// normals were both upside down would still pass the test above.
TEST(Geometry, TheFaceOfAPlaneLooksUp) {
    const MeshData plane = MakePlane();
    const glm::vec3 a = plane.vertices[plane.indices[0]].position;
    const glm::vec3 b = plane.vertices[plane.indices[1]].position;
    const glm::vec3 c = plane.vertices[plane.indices[2]].position;
    EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f);
}

TEST(Geometry, RailsRunEitherSideOfTheTrackAtTheGauge) {
    const std::vector<glm::vec3> straight{{0, 0, 0}, {0, 0, 10}, {0, 0, 20}};
    const MeshData rails = MakeRails(straight, 1.5f);
    ASSERT_FALSE(rails.vertices.empty());
    // Both start on the centre line. If no vertex passes the height filter they stay at 0 and miss
    // the expected 0.75 by more than the tolerance.
    float left = 0.0f;
    float right = 0.0f;
    for (const Vertex& v : rails.vertices) {
        if (v.position.y > 0.1f) {  // rail tops, above the sleepers
            left = std::min(left, v.position.x);
            right = std::max(right, v.position.x);
        }
    }
    // Half the 1.5 m gauge. The outermost top vertices are measured, so the tolerance has to take
    // in the width of the rail head.
    EXPECT_NEAR(left, -0.75f, 0.1f);
    EXPECT_NEAR(right, 0.75f, 0.1f);
    EXPECT_TRUE(MakeRails({{0, 0, 0}}, 1.5f).vertices.empty()) << "one point is no track";
}

TEST(Geometry, SleepersLieEvenlySpacedHoweverTheLineIsSampled) {
    // Ten metres sampled unevenly: the sleepers still come every 0.7 m.
    const std::vector<glm::vec3> line{{0, 0, 0}, {0, 0, 0.3f}, {0, 0, 4}, {0, 0, 4.1f}, {0, 0, 10}};
    const MeshData rails = MakeRails(line, 1.435f);
    std::vector<float> along;
    // Steps one four-cornered face at a time, looking at its first corner only, so that a sleeper
    // is counted once.
    for (std::size_t i = 0; i < rails.vertices.size(); i += 4) {
        const glm::vec3 p = rails.vertices[i].position;
        // Rails and sleepers share this mesh. Height and an upward normal pick out sleeper tops,
        // and x leaves out the left rail, which runs near -0.72, half the gauge.
        if (std::abs(p.y - 0.04f) < 1e-4f && rails.vertices[i].normal.y > 0.5f &&
            p.x < -0.8f) {  // a sleeper's first corner, out beyond the left rail
            along.push_back(p.z);
        }
    }
    ASSERT_EQ(along.size(), 15u);  // at 0, 0.7, ... 9.8
    // Spacing that started afresh at each sample point would show here, for example as a sleeper
    // at 0.3 m straight after the one at 0.
    for (std::size_t i = 1; i < along.size(); ++i) {
        EXPECT_NEAR(along[i] - along[i - 1], 0.7f, 1e-3) << i;
    }
}

TEST(Geometry, TrackPiecesCoverTheLineOnceWithBoundsAroundThem) {
    std::vector<glm::vec3> line;
    for (int i = 0; i <= 100; ++i) {  // 400 m bending gently to the right
        line.push_back({0.002f * static_cast<float>(i * i), 0.0f, 4.0f * static_cast<float>(i)});
    }
    const auto pieces = MakeTrackPieces(line, 1.435f, 48.0f);
    // 400 m in pieces of no more than 48 m each.
    ASSERT_GE(pieces.size(), 9u);
    // The bend makes each span slightly longer than 4 m, so twelve spans overrun 48 m. Pieces of
    // eleven whole spans make ten, while cutting at exactly 48 m makes nine.
    ASSERT_LE(pieces.size(), 10u);
    std::size_t sleepers = 0;
    float bedLength = 0.0f;
    for (const TrackPiece& piece : pieces) {
        for (const MeshData* mesh : {&piece.rails, &piece.sleepers, &piece.bed}) {
            ASSERT_FALSE(mesh->vertices.empty());
            for (const Vertex& v : mesh->vertices) {
                EXPECT_LE(glm::distance(v.position, piece.bounds.centre),
                          piece.bounds.radius + 1e-3f);
            }
        }
        sleepers += piece.sleepers.vertices.size() / 4;
        // Four vertices make one span, taken as 4 m, so 100 spans give 400. One span missing or
        // repeated at a seam shifts the sum by 4, well past the tolerance of 1.
        bedLength += static_cast<float>(piece.bed.vertices.size() / 4) * 4.0f;
    }
    EXPECT_NEAR(bedLength, 400.0f, 1.0f) << "each span of the line has its bed once";
    // About 571 sleepers. Starting the spacing again at each piece could add nearly one per seam,
    // which the tolerance of 2 is too tight to hide.
    EXPECT_NEAR(static_cast<float>(sleepers), 400.0f / 0.7f, 2.0f)
        << "the spacing carries on from one piece to the next";
}

TEST(Geometry, TheBedIsWiderThanTheSleepersAndLiesUnderThem) {
    // A straight line along z, so x is purely width and y purely height, and short enough for a
    // single piece.
    const TrackPiece piece = MakeTrackPieces({{0, 0, 0}, {0, 0, 10}}, 1.435f, 48.0f).at(0);
    const auto span = [](const MeshData& mesh) {
        glm::vec3 lo(1e9f);
        glm::vec3 hi(-1e9f);
        for (const Vertex& v : mesh.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        return std::pair{lo, hi};
    };
    const auto [bedLo, bedHi] = span(piece.bed);
    const auto [sleeperLo, sleeperHi] = span(piece.sleepers);
    const auto [railLo, railHi] = span(piece.rails);
    EXPECT_LT(bedLo.x, sleeperLo.x);
    EXPECT_GT(bedHi.x, sleeperHi.x);
    EXPECT_LT(sleeperLo.x, railLo.x);
    // The bed's highest point against the sleepers' lowest: touching at the same height fails too.
    EXPECT_LT(bedHi.y, sleeperLo.y);
    EXPECT_LT(sleeperHi.y, railHi.y);
}

}  // namespace
}  // namespace trainsim::desktop
