// The reference canvas fits any window: scaled evenly, centred, with bars on the long side.
#include <gtest/gtest.h>

#include "platform/desktop/window/CanvasMapping.h"

namespace trainsim::desktop {
namespace {

struct FitCase {
    glm::vec2 window;
    float scale;
    glm::vec2 offset;
};

TEST(CanvasMapping, FitsTheReferenceCanvasIntoWindowsOfEveryShape) {
    const FitCase cases[] = {
        {{1920, 1080}, 1.0f, {0, 0}},
        {{1280, 720}, 2.0f / 3.0f, {0, 0}},
        {{1000, 1080}, 1000.0f / 1920.0f, {0, (1080 - 1080 * 1000.0f / 1920.0f) / 2}},  // tall
        {{2560, 1080}, 1.0f, {320, 0}},                                                 // wide
    };
    for (const FitCase& c : cases) {
        const CanvasMapping m = CanvasMapping::Fit(c.window);
        EXPECT_FLOAT_EQ(m.scale, c.scale) << c.window.x << "x" << c.window.y;
        EXPECT_NEAR(m.offset.x, c.offset.x, 1e-3) << c.window.x << "x" << c.window.y;
        EXPECT_NEAR(m.offset.y, c.offset.y, 1e-3) << c.window.x << "x" << c.window.y;
    }
}

TEST(CanvasMapping, WindowPointsComeBackAsTheCanvasPointsTheyShow) {
    const CanvasMapping m = CanvasMapping::Fit({2560, 1080});
    const glm::vec2 points[] = {{0, 0}, {960, 540}, {1919, 1079}, {100.5f, 33.25f}};
    for (const glm::vec2 p : points) {
        const glm::vec2 back = m.ToCanvas(m.ToWindow(p));
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
    }
    // A click on the left bar lies left of the canvas, so it hits nothing.
    EXPECT_LT(m.ToCanvas({100, 500}).x, 0.0f);
}

TEST(CanvasMapping, AnEmptyWindowKeepsAUsableMapping) {
    const CanvasMapping m = CanvasMapping::Fit({0, 0});
    EXPECT_GT(m.scale, 0.0f);
}

}  // namespace
}  // namespace trainsim::desktop
