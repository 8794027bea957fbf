// What a camera sees: spheres in view, behind it, beside it or beyond its far plane, and the
// corners of a slice of its view; and the sun's camera fitted around such a slice.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/desktop/gl/SunView.h"
#include "platform/desktop/gl/ViewVolume.h"

namespace trainsim::desktop {
namespace {

// A camera at the origin looking along +Z, as the game's cameras do.
glm::mat4 LookingAlongZ() {
    return glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 500.0f);
}

struct SphereCase {
    const char* where;
    Sphere sphere;
    bool seen;
};

TEST(ViewVolume, KeepsWhatTouchesTheViewAndDropsWhatLiesWhollyOutside) {
    const SphereCase cases[] = {
        {"ahead", {{0, 0, 50}, 1}, true},
        {"behind", {{0, 0, -50}, 1}, false},
        {"behind but large enough to reach in", {{0, 0, -5}, 6}, true},
        {"far to the right", {{200, 0, 50}, 1}, false},
        {"just over the right edge", {{50.0f * 0.5774f * 16.0f / 9.0f + 1.5f, 0, 50}, 2}, true},
        {"high above", {{0, 100, 50}, 1}, false},
        {"beyond the far plane", {{0, 0, 600}, 10}, false},
    };
    const ViewVolume volume(LookingAlongZ());
    for (const SphereCase& c : cases) {
        EXPECT_EQ(volume.Touches(c.sphere), c.seen) << c.where;
    }
}

TEST(ViewVolume, AnOrthographicViewIsABox) {
    const ViewVolume box(glm::orthoLH_NO(-10.0f, 10.0f, -10.0f, 10.0f, 0.0f, 100.0f));
    EXPECT_TRUE(box.Touches({{9, 9, 50}, 0.5f}));
    EXPECT_FALSE(box.Touches({{12, 0, 50}, 1}));
    EXPECT_FALSE(box.Touches({{0, 0, -5}, 1}));
}

TEST(ViewVolume, ASliceOfTheViewHasItsCornersOnTheEdgesOfThePicture) {
    const Lens lens{{0, 2, 0}, glm::quat(1, 0, 0, 0), 60.0f, 2.0f};
    const auto corners = SliceCorners(lens, 1.0f, 10.0f);
    const glm::mat4 viewProj = glm::perspectiveLH_NO(glm::radians(60.0f), 2.0f, 0.5f, 20.0f) *
                               glm::translate(glm::mat4(1.0f), -lens.position);
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const glm::vec4 clip = viewProj * glm::vec4(corners[i], 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        EXPECT_NEAR(std::abs(ndc.x), 1.0f, 1e-4) << i;
        EXPECT_NEAR(std::abs(ndc.y), 1.0f, 1e-4) << i;
        EXPECT_NEAR(clip.w, i < 4 ? 1.0f : 10.0f, 1e-4) << i;
    }
}

// Where a world point lands in the sun's map: x and y from 0 to 1 across it, depth 0 nearest
// the sun.
glm::vec3 OnMap(const SunView& sun, glm::vec3 world) {
    return glm::vec3(sun.viewProj * glm::vec4(world, 1.0f)) * 0.5f + 0.5f;
}

bool Inside(glm::vec3 p) {
    return glm::all(glm::greaterThanEqual(p, glm::vec3(0.0f))) &&
           glm::all(glm::lessThanEqual(p, glm::vec3(1.0f)));
}

class SunViewFit : public ::testing::Test {
protected:
    const glm::vec3 towardSun = glm::normalize(glm::vec3(0.45f, 0.75f, 0.35f));
    const Lens lens{
        {3, 10, -18}, glm::angleAxis(glm::radians(20.0f), glm::vec3(1, 0, 0)), 60.0f, 16.0f / 9.0f};
    static constexpr int kMap = 1024;
    static constexpr float kReach = 250.0f;
};

TEST_F(SunViewFit, HoldsTheWholeSliceAndTheCastersUpTowardsTheSun) {
    const auto corners = SliceCorners(lens, 0.3f, 70.0f);
    const SunView sun = FitSunView(corners, towardSun, kMap, kReach);
    for (const glm::vec3& c : corners) {
        EXPECT_TRUE(Inside(OnMap(sun, c)));
        // A caster nearly as far towards the sun as the reach still lands in the map, nearer
        // the sun than the ground it shades.
        const glm::vec3 caster = OnMap(sun, c + towardSun * (kReach - 1.0f));
        EXPECT_TRUE(Inside(caster));
        EXPECT_LT(caster.z, OnMap(sun, c).z);
    }
    // The light travels straight down the map's depth: a point and its caster share a texel.
    const glm::vec3 ground = OnMap(sun, corners[4]);
    const glm::vec3 above = OnMap(sun, corners[4] + towardSun * 30.0f);
    EXPECT_NEAR(glm::distance(glm::vec2(ground), glm::vec2(above)), 0.0f, 1e-5);
}

TEST_F(SunViewFit, TurningTheCameraKeepsTheSizeAndMovingItStepsInWholeTexels) {
    const SunView still = FitSunView(SliceCorners(lens, 0.3f, 70.0f), towardSun, kMap, kReach);
    Lens turned = lens;
    turned.rotation = glm::angleAxis(glm::radians(35.0f), glm::vec3(0, 1, 0)) * lens.rotation;
    const SunView turnedView =
        FitSunView(SliceCorners(turned, 0.3f, 70.0f), towardSun, kMap, kReach);
    EXPECT_FLOAT_EQ(turnedView.texel, still.texel);

    // A fixed point of the ground, seen from a camera that moved a little: on the map it moves
    // by a whole number of texels, so the shadows' edges do not crawl.
    const glm::vec3 mark{5, 0, 20};
    for (const float step : {0.013f, 0.21f, 0.5f, 1.7f}) {
        Lens moved = lens;
        moved.position += glm::vec3(step, 0.0f, step * 0.6f);
        const SunView movedView =
            FitSunView(SliceCorners(moved, 0.3f, 70.0f), towardSun, kMap, kReach);
        const glm::vec2 shift =
            (glm::vec2(OnMap(movedView, mark)) - glm::vec2(OnMap(still, mark))) *
            static_cast<float>(kMap);
        EXPECT_NEAR(shift.x, std::round(shift.x), 1e-2) << step;
        EXPECT_NEAR(shift.y, std::round(shift.y), 1e-2) << step;
    }
}

TEST_F(SunViewFit, ASunStraightOverheadStillGivesAView) {
    const SunView sun = FitSunView(SliceCorners(lens, 0.3f, 70.0f), {0, 1, 0}, kMap, kReach);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_TRUE(std::isfinite(sun.viewProj[i][j]));
        }
    }
    EXPECT_TRUE(Inside(OnMap(sun, SliceCorners(lens, 0.3f, 70.0f)[5])));
}

}  // namespace
}  // namespace trainsim::desktop
