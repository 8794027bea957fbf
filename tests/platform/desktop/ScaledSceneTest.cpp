// A scene drawn at a fraction of the window is doubled pixel for pixel only where each of its
// pixels covers a whole square of the window's; any other size is blended.
#include <gtest/gtest.h>

#include <glm/vec2.hpp>

#include "platform/desktop/gl/PostProcess.h"
#include "platform/desktop/gl/Quality.h"

namespace trainsim::desktop {
namespace {

TEST(ScaledScene, WholeSquaresOfScreenPixelsOnly) {
    struct Case {
        glm::ivec2 screen;
        glm::ivec2 scene;
        bool whole;
    };
    const Case cases[] = {
        {{1280, 720}, {640, 360}, true},    // half: each pixel two by two
        {{1280, 720}, {1280, 720}, true},   // the screen's own size
        {{1920, 1080}, {640, 360}, true},   // a third
        {{1280, 720}, {960, 540}, false},   // three quarters
        {{1281, 720}, {640, 360}, false},   // an odd width leaves a column over
        {{1280, 1080}, {640, 360}, false},  // two across, three down
        {{1280, 720}, {0, 360}, false},     // nothing drawn
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WholeMultiple(c.screen, c.scene), c.whole)
            << c.screen.x << "x" << c.screen.y << " from " << c.scene.x << "x" << c.scene.y;
    }
}

TEST(ScaledScene, TheLowestPresetDoublesAWindowOfEvenSize) {
    const glm::ivec2 window{1280, 720};
    const glm::ivec2 scene = glm::ivec2(glm::vec2(window) * QualityForPreset(0).resolutionScale);
    EXPECT_TRUE(WholeMultiple(window, scene));
}

}  // namespace
}  // namespace trainsim::desktop
