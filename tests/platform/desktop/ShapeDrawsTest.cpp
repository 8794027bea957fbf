// The order a camera draws the scene's shapes in: solid ones grouped by shape and texture,
// nearest first, the ground after them, and the see-through ones last, farthest first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop/gl/ShapeDraws.h"

namespace trainsim::desktop {
namespace {

ShapeDraw At(MeshShape shape, unsigned texture, float z, bool seeThrough = false) {
    ShapeDraw d;
    d.shape = shape;
    d.texture = texture;
    d.bounds = {{0.0f, 0.0f, z}, 1.0f};
    d.seeThrough = seeThrough;
    return d;
}

TEST(ShapeDraws, ACameraDrawsSolidsByKindNearestFirstThenTheGroundThenWhatIsSeeThrough) {
    const std::vector<ShapeDraw> scene = {
        At(MeshShape::Plane, 1, 0.0f),          // the ground
        At(MeshShape::Box, 2, 40.0f),           // a far box
        At(MeshShape::Sphere, 3, 5.0f),         // a near crown
        At(MeshShape::Box, 2, 10.0f),           // a near box
        At(MeshShape::Box, 4, 1.0f),            // a box in another texture
        At(MeshShape::Sphere, 3, 30.0f, true),  // near glass
        At(MeshShape::Box, 2, 80.0f, true),     // far glass
        At(MeshShape::Plane, 1, 20.0f, true),   // a see-through sheet between
    };
    std::vector<const ShapeDraw*> order;
    for (const ShapeDraw& d : scene) {
        order.push_back(&d);
    }
    OrderForCamera(order, glm::vec3(0.0f, 0.0f, -10.0f));
    std::vector<const ShapeDraw*> expected = {&scene[3], &scene[1], &scene[4], &scene[2],
                                              &scene[0], &scene[6], &scene[5], &scene[7]};
    ASSERT_EQ(order.size(), expected.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(order[i], expected[i]) << "at " << i;
    }
}

}  // namespace
}  // namespace trainsim::desktop
