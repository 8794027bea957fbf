// What the renderer makes of a simple scene: a camera's clear colour fills its viewport, a lit
// box shows in front of it, and post-processing grades the picture and darkens its corners.
#include <gtest/gtest.h>

#include "apps/game/Game.h"
#include "platform/Platform.h"
#include "platform/camera/Camera.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/runtime/MeshRenderer.h"
#include "tests/platform/desktop/PictureFile.h"
#include "tests/platform/desktop/RunTrainsim.h"
#include "tests/platform/desktop/SmallWindow.h"

namespace trainsim::desktop::testing {
namespace {

class DesktopPicture : public ::testing::Test {
protected:
    void SetUp() override {
        OpenSmallWindow(platform, shell);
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
        std::string error;
        EXPECT_TRUE(shell->Screenshot(file, error)) << error;
        return ReadPng(file).value_or(Picture{});
    }
    static glm::vec3 Pixel(const Picture& p, int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * p.width + x) * 4;
        return {p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]};
    }

    std::unique_ptr<Platform> platform;
    std::shared_ptr<DesktopShell> shell;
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

}  // namespace
}  // namespace trainsim::desktop::testing
