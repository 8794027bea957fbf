// A splash movie keeps its shape on any screen unless asked to stretch.
#include <gtest/gtest.h>

#include "platform/desktop/media/MovieScreen.h"

namespace trainsim::desktop {
namespace {

using S = MovieOptions::Scaling;

TEST(MoviePlacement, EachScalingPlacesThePictureAsItSays) {
    struct Case {
        S scaling;
        float screenW, screenH;
        ScreenRect want;
    };
    // A 640x360 picture.
    const Case cases[] = {
        {S::AspectFit, 1280, 720, {0, 0, 1280, 720}},
        {S::AspectFit, 1280, 1024, {0, 152, 1280, 720}},  // bars above and below
        {S::AspectFit, 1920, 720, {320, 0, 1280, 720}},   // bars at the sides
        {S::AspectFill, 1280, 1024, {-270.2222f, 0, 1820.4444f, 1024}},
        {S::Fill, 1280, 1024, {0, 0, 1280, 1024}},
    };
    for (const Case& c : cases) {
        const ScreenRect r = PlaceMovie(640, 360, c.screenW, c.screenH, c.scaling);
        EXPECT_NEAR(r.x, c.want.x, 0.01f) << c.screenW << "x" << c.screenH;
        EXPECT_NEAR(r.y, c.want.y, 0.01f) << c.screenW << "x" << c.screenH;
        EXPECT_NEAR(r.width, c.want.width, 0.01f) << c.screenW << "x" << c.screenH;
        EXPECT_NEAR(r.height, c.want.height, 0.01f) << c.screenW << "x" << c.screenH;
    }
}

}  // namespace
}  // namespace trainsim::desktop
