// What the renderer makes of a simple scene: a camera's clear colour fills its viewport, a lit
// box shows in front of it, post-processing grades the picture and darkens its corners, the
// faces turned to the sun are the bright ones, and a pillar casts its shadow on the ground at
// the presets with shadows only.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include "apps/game/Game.h"
#include "platform/Platform.h"

#include "platform/camera/Camera.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/desktop/gl/Daylight.h"
#include "platform/runtime/MeshRenderer.h"
#include "tests/platform/desktop/PictureFile.h"
#include "tests/platform/desktop/RunTrainsim.h"
#include "tests/platform/desktop/SmallWindow.h"

namespace trainsim::desktop::testing {
namespace {

class DesktopPicture : public ::testing::Test {
protected:
    void SetUp() override {
        OpenSmallWindow(platform, backend);
        ASSERT_FALSE(HasFatalFailure());
        GameObject& eye = platform->runtime().CreateObject("Eye");
        eye.transform().localPosition = {0, 0, -5};
        Camera& camera = eye.AddComponent<Camera>();
        camera.clearColor = {0.6f, 0.6f, 0.6f, 1.0f};
        GameObject& box = platform->runtime().CreateObject("Box");
        box.AddComponent<MeshRenderer>().color = {0.9f, 0.1f, 0.1f, 1.0f};
    }

    Picture Take(const char* name) {
        const auto file = FreshDir("picture") / name;
        const Result<void> taken = backend->Screenshot(file);
        EXPECT_TRUE(taken) << taken.error();
        return ReadPng(file).value_or(Picture{});
    }
    static glm::vec3 Pixel(const Picture& p, int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * p.width + x) * 4;
        return {p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]};
    }

    std::unique_ptr<Platform> platform;
    std::shared_ptr<DesktopBackend> backend;
};

TEST_F(DesktopPicture, TheCameraClearsToItsColourAndTheBoxShowsInTheMiddle) {
    const Picture p = Take("plain.png");
    ASSERT_EQ(p.width, 320);
    const glm::vec3 corner = Pixel(p, 2, 2);
    EXPECT_NEAR(corner.r, 153.0f, 2.0f);
    EXPECT_NEAR(corner.g, 153.0f, 2.0f);
    const glm::vec3 middle = Pixel(p, 160, 90);
    EXPECT_GT(middle.r, 2.0f * middle.g) << "the red box is not in front of the camera";
}

TEST_F(DesktopPicture, PostProcessingGradesThePictureAndDarkensTheCorners) {
    const Picture plain = Take("plain.png");
    platform->runtime().application().postProcessing = true;
    const Picture graded = Take("graded.png");
    EXPECT_GT(Difference(plain, graded), 1.0);
    EXPECT_LT(Pixel(graded, 2, 2).g, Pixel(plain, 2, 2).g - 20.0f);
}

TEST_F(DesktopPicture, TheLowestPresetStillFillsTheWholeWindow) {
    platform->runtime().application().SetQualityLevel(0);
    const Picture low = Take("low.png");
    ASSERT_EQ(low.width, 320);
    EXPECT_NEAR(Pixel(low, 318, 178).g, 153.0f, 2.0f);
    EXPECT_GT(Pixel(low, 160, 90).r, 2.0f * Pixel(low, 160, 90).g);
}

// The brightness of a pixel, averaged over the few around it.
float BrightnessAround(const Picture& p, glm::ivec2 at) {
    float sum = 0.0f;
    int n = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int x = std::clamp(at.x + dx, 0, p.width - 1);
            const int y = std::clamp(at.y + dy, 0, p.height - 1);
            const std::size_t i = (static_cast<std::size_t>(y) * p.width + x) * 4;
            sum += 0.299f * p.rgba[i] + 0.587f * p.rgba[i + 1] + 0.114f * p.rgba[i + 2];
            ++n;
        }
    }
    return sum / static_cast<float>(n);
}

// A grey ground seen from above at an angle, a pillar standing on it, and where the pillar's
// shadow falls by the sun (and the same distance the other way, in the sun).
class SunlitGround : public ::testing::Test {
protected:
    void SetUp() override {
        OpenSmallWindow(platform, backend);
        ASSERT_FALSE(HasFatalFailure());
        Runtime& runtime = platform->runtime();
        GameObject& eye = runtime.CreateObject("Eye");
        eye.transform().localPosition = {0, 14, -12};
        const glm::vec3 look = glm::normalize(-eye.transform().localPosition);
        eye.transform().localRotation = glm::quatLookAtLH(look, glm::vec3(0, 1, 0));
        camera = &eye.AddComponent<Camera>();
        GameObject& ground = runtime.CreateObject("Ground");
        ground.transform().localScale = {200, 1, 200};
        auto& plane = ground.AddComponent<MeshRenderer>();
        plane.mesh = MeshShape::Plane;
        plane.color = {0.7f, 0.7f, 0.7f, 1.0f};
        GameObject& pillar = runtime.CreateObject("Pillar");
        pillar.transform().localPosition = {0, 3, 0};
        pillar.transform().localScale = {1, 6, 1};
        pillar.AddComponent<MeshRenderer>().color = {0.8f, 0.3f, 0.2f, 1.0f};

        // Away from the sun along the ground, halfway along the pillar's shadow.
        const glm::vec3 sun = TheDaylight().towardSun;
        const glm::vec3 away = -glm::normalize(glm::vec3(sun.x, 0.0f, sun.z));
        const float shadowLength = 6.0f * glm::length(glm::vec2(sun.x, sun.z)) / sun.y;
        shaded = PixelOf(away * (shadowLength * 0.6f));
        sunny = PixelOf(-away * (shadowLength * 0.6f));
    }

    glm::ivec2 PixelOf(glm::vec3 world) const {
        const glm::vec2 size(320, 180);
        const glm::mat4 viewProj = camera->ProjectionMatrix(size.x / size.y) * camera->ViewMatrix();
        const glm::vec4 clip = viewProj * glm::vec4(world, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return {static_cast<int>((ndc.x * 0.5f + 0.5f) * size.x),
                static_cast<int>((0.5f - ndc.y * 0.5f) * size.y)};
    }

    Picture TakeAt(int preset, const char* name) {
        platform->runtime().application().SetQualityLevel(preset);
        const auto file = FreshDir("sunlit") / name;
        const Result<void> taken = backend->Screenshot(file);
        EXPECT_TRUE(taken) << taken.error();
        return ReadPng(file).value_or(Picture{});
    }

    std::unique_ptr<Platform> platform;
    std::shared_ptr<DesktopBackend> backend;
    Camera* camera = nullptr;
    glm::ivec2 shaded{0};
    glm::ivec2 sunny{0};
};

TEST_F(SunlitGround, APillarShadesTheGroundAwayFromTheSunOnlyWhereThePresetHasShadows) {
    const Picture flat = TakeAt(2, "no-shadows.png");
    const Picture shadowed = TakeAt(3, "shadows.png");
    ASSERT_EQ(shadowed.width, 320);
    // Both points are on the ground, in the picture, and lit alike without shadows.
    for (const glm::ivec2 at : {shaded, sunny}) {
        ASSERT_TRUE(at.x > 2 && at.x < 317 && at.y > 2 && at.y < 177) << at.x << "," << at.y;
    }
    EXPECT_NEAR(BrightnessAround(flat, shaded), BrightnessAround(flat, sunny), 6.0f);
    // With shadows the shaded side goes clearly darker and the sunny side stays as it was.
    EXPECT_LT(BrightnessAround(shadowed, shaded), 0.75f * BrightnessAround(shadowed, sunny));
    EXPECT_NEAR(BrightnessAround(shadowed, sunny), BrightnessAround(flat, sunny), 6.0f);
    EXPECT_LT(BrightnessAround(shadowed, shaded), BrightnessAround(flat, shaded) - 20.0f);
}

TEST_F(SunlitGround, TheMultisampledPresetsShowTheSamePictureAsOneSampleAPixel) {
    // Preset 3 draws one sample a pixel; 4 and 5 average several on their way to the screen.
    const Picture single = TakeAt(3, "one-sample.png");
    for (const int preset : {4, 5}) {
        SCOPED_TRACE(preset);
        const Picture averaged = TakeAt(preset, "samples.png");
        ASSERT_EQ(averaged.width, single.width);
        ASSERT_EQ(averaged.height, single.height);
        EXPECT_NEAR(BrightnessAround(averaged, sunny), BrightnessAround(single, sunny), 6.0f);
        EXPECT_LT(BrightnessAround(averaged, shaded), 0.75f * BrightnessAround(averaged, sunny))
            << "the pillar's shadow, where it was";
    }
}

TEST_F(SunlitGround, ThePillarsTopInTheSunIsBrighterThanItsSideTurnedAway) {
    const Picture p = TakeAt(2, "faces.png");
    // The sun stands high and ahead: the side facing the camera gets only the sky's light.
    const glm::ivec2 top = PixelOf({0, 6, 0});
    const glm::ivec2 side = PixelOf({0, 3, -0.5f});
    EXPECT_GT(BrightnessAround(p, top), BrightnessAround(p, side) + 30.0f)
        << "faces turned to the sun must be the bright ones";
}

}  // namespace
}  // namespace trainsim::desktop::testing
