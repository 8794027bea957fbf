// The unit shapes fill the unit cube the game sizes them by, and the rails follow the track.
#include <gtest/gtest.h>

#include "platform/desktop/Geometry.h"

namespace trainsim::desktop {
namespace {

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
        glm::vec3 lo(1e9f);
        glm::vec3 hi(-1e9f);
        for (const Vertex& v : c.mesh.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4) << c.name;
        }
        const bool flat = std::string(c.name) == "plane";
        EXPECT_NEAR(lo.x, -0.5f, 1e-4) << c.name;
        EXPECT_NEAR(hi.x, 0.5f, 1e-4) << c.name;
        EXPECT_NEAR(lo.z, -0.5f, 1e-4) << c.name;
        EXPECT_NEAR(hi.z, 0.5f, 1e-4) << c.name;
        EXPECT_NEAR(lo.y, flat ? 0.0f : -0.5f, 1e-4) << c.name;
        EXPECT_NEAR(hi.y, flat ? 0.0f : 0.5f, 1e-4) << c.name;
        ASSERT_EQ(c.mesh.indices.size() % 3, 0u) << c.name;
        for (const std::uint32_t i : c.mesh.indices) {
            ASSERT_LT(i, c.mesh.vertices.size()) << c.name;
        }
    }
}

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
    float left = 0.0f;
    float right = 0.0f;
    for (const Vertex& v : rails.vertices) {
        if (v.position.y > 0.1f) {  // rail tops, above the sleepers
            left = std::min(left, v.position.x);
            right = std::max(right, v.position.x);
        }
    }
    EXPECT_NEAR(left, -0.75f, 0.1f);
    EXPECT_NEAR(right, 0.75f, 0.1f);
    EXPECT_TRUE(MakeRails({{0, 0, 0}}, 1.5f).vertices.empty()) << "one point is no track";
}

}  // namespace
}  // namespace trainsim::desktop
