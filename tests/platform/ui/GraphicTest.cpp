// Images and labels: fill amounts stay within 0..1 from code and from data, fades reach an
// image's colour through the tween service, and labels let the pointer through by default.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace trainsim::ui_test {
namespace {

using GraphicTest = UiTest;

TEST_F(GraphicTest, FillAmountIsClampedToWhatAFillCanShow) {
    struct Case {
        float given;
        float kept;
    };
    const Case cases[] = {{0.3f, 0.3f},
                          {0.0f, 0.0f},
                          {1.0f, 1.0f},
                          {-0.5f, 0.0f},
                          {1.7f, 1.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                          {std::numeric_limits<float>::infinity(), 1.0f}};
    Image& gauge = runtime.CreateObject("Gauge").AddComponent<Image>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        gauge.SetFillAmount(c.given);
        EXPECT_EQ(gauge.fillAmount, c.kept);
    }
}

TEST_F(GraphicTest, FillAmountFromDataIsClampedWhenTheImageWakes) {
    for (const auto& [given, kept] : {std::pair{2.5, 1.0f}, {-1.0, 0.0f}, {0.25, 0.25f}}) {
        SCOPED_TRACE(given);
        const Ref<GameObject> bar =
            Build(Node("Bar", Json::object(),
                       {{{"type", "Image"}, {"imageType", "Filled"}, {"fillAmount", given}}}));
        EXPECT_EQ(bar->GetComponent<Image>()->fillAmount, kept);
    }
}

TEST_F(GraphicTest, AFadeDrivesTheImageAlphaAndLeavesItsColour) {
    const Ref<GameObject> splash = Build(CanvasNode(
        "Splash", 0, {Node("Logo", Stretch(), {{{"type", "Image"}, {"color", "#336699"}}})}));
    Image& logo = *splash->FindChild("Logo")->GetComponent<Image>();
    FadeAlpha(logo, 0.0f, 0.5);
    for (int i = 0; i < 3; ++i) {
        runtime.Step(0.1);
    }
    EXPECT_NEAR(logo.color.a, 0.4f, 1e-5f);
    runtime.Step(0.2);
    EXPECT_EQ(logo.color.a, 0.0f);
    EXPECT_FLOAT_EQ(logo.color.b, 0x99 / 255.0f);
    EXPECT_EQ(logo.GetAlpha(), 0.0f);
}

TEST_F(GraphicTest, ALabelLetsThePointerThroughUnlessAskedNotTo) {
    const Ref<GameObject> screen = Build(
        CanvasNode("Menu", 0,
                   {Node("Play", At(0, 0, 200, 80), {{{"type", "Image"}}},
                         {Node("Caption", Stretch(), {{{"type", "Text"}, {"text", "Play"}}}),
                          Node("Badge", At(0, 0, 20, 20),
                               {{{"type", "Text"}, {"text", "!"}, {"raycastTarget", true}}})})}));
    const Text& caption = *screen->FindChild("Play/Caption")->GetComponent<Text>();
    EXPECT_FALSE(caption.raycastTarget);
    EXPECT_EQ(caption.fontSize, 32);
    EXPECT_EQ(HitAt({100, 40}), "Menu/Play");
    EXPECT_EQ(HitAt({10, 10}), "Menu/Play/Badge");
}

}  // namespace
}  // namespace trainsim::ui_test
