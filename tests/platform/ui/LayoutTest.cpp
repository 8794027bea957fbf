// Rect layout: anchors, pivot, position and size inside the parent's rect, on the 1920x1080
// canvas with y down, through nesting, scale and objects made at run time.
#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace trainsim::ui_test {
namespace {

// Each field gets its own non-fatal check, so one wrong rect reports every field that differs. The
// float comparison allows the small rounding of anchor and pivot arithmetic. A failure is reported
// at a line in here, so a caller that loops needs a trace to tell its cases apart.
void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
}

using LayoutTest = UiTest;

TEST_F(LayoutTest, PlacesARectInTheCanvasByAnchorsPivotPositionAndSize) {
    struct Case {
        const char* what;
        Json rect;
        Rect expected;
    };
    // On each axis the size is the anchor span times the parent's size plus sizeDelta, and the
    // pivot of the rect sits on the matching point between the anchors, moved by anchoredPosition.
    // For the right-hand column that is a height of 1080 - 100 = 980, a top of 540 - 490 = 50 and
    // a left edge of 1920 - 50 - 200 = 1670. In the squeezed case the width comes to -30, which
    // puts the left edge at 960 + 15 = 975 before the width is raised to 0.
    const Case cases[] = {
        {"defaults: 100 square in the middle", Json::object(), {910, 490, 100, 100}},
        {"top left corner", At(20, 30, 200, 50), {20, 30, 200, 50}},
        {"bottom right corner, inset",
         {{"anchorMin", {1, 1}},
          {"anchorMax", {1, 1}},
          {"pivot", {1, 1}},
          {"anchoredPosition", {-10, -10}},
          {"sizeDelta", {300, 100}}},
         {1610, 970, 300, 100}},
        {"pivot at the bottom left of the centre",
         {{"pivot", {0, 1}}, {"sizeDelta", {100, 50}}},
         {960, 490, 100, 50}},
        {"stretched over everything", Stretch(), {0, 0, 1920, 1080}},
        {"stretched with margins",
         {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {-40, -20}}},
         {20, 10, 1880, 1060}},
        {"a bar across the top",
         {{"anchorMin", {0, 0}},
          {"anchorMax", {1, 0}},
          {"pivot", {0.5, 0}},
          {"sizeDelta", {0, 120}}},
         {0, 0, 1920, 120}},
        {"a column down the right, moved in",
         {{"anchorMin", {1, 0}},
          {"anchorMax", {1, 1}},
          {"pivot", {1, 0.5}},
          {"anchoredPosition", {-50, 0}},
          {"sizeDelta", {200, -100}}},
         {1670, 50, 200, 980}},
        {"squeezed past nothing covers nothing",
         {{"anchorMin", {0.5, 0}}, {"anchorMax", {0.5, 1}}, {"sizeDelta", {-30, 0}}},
         {975, 0, 0, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The box hangs directly under a root canvas, so its parent rect is the full 1920x1080 and
        // the expected numbers need no further offset.
        const Ref<GameObject> screen = Build(CanvasNode("Screen", 0, {Node("Box", c.rect)}));
        ExpectRect(screen->FindChild("Box")->GetComponent<RectTransform>()->WorldRect(),
                   c.expected);
    }
}

TEST_F(LayoutTest, NestedRectsLayOutInTheirParents) {
    const Ref<GameObject> screen =
        Build(CanvasNode("Screen", 0,
                         {Node("Panel", {{"sizeDelta", {800, 600}}}, Json::array(),
                               {Node("Close",
                                     {{"anchorMin", {1, 0}},
                                      {"anchorMax", {1, 0}},
                                      {"pivot", {1, 0}},
                                      {"anchoredPosition", {-10, 10}},
                                      {"sizeDelta", {100, 40}}},
                                     Json::array(),
                                     {Node("Label", {{"anchorMin", {0, 0}},
                                                     {"anchorMax", {1, 1}},
                                                     {"sizeDelta", {-10, -10}}})})})}));
    const auto rectOf = [&](const char* path) {
        return screen->FindChild(path)->GetComponent<RectTransform>()->WorldRect();
    };
    // No anchors are given, so the panel is centred: (1920 - 800) / 2 = 560 and (1080 - 600) / 2 =
    // 240.
    ExpectRect(rectOf("Panel"), {560, 240, 800, 600});
    // Anchor and pivot are both the top right corner, so the right edge is 560 + 800 - 10 = 1350
    // and the left one 1350 - 100 = 1250. The top is 240 + 10 = 250.
    ExpectRect(rectOf("Panel/Close"), {1250, 250, 100, 40});
    // Stretched over Close with a sizeDelta of -10, it loses 5 pixels on each side because the
    // default pivot is the middle.
    ExpectRect(rectOf("Panel/Close/Label"), {1255, 255, 90, 30});
}

// The parts of a rect's chain that are not rects: the canvas itself, an object without a rect
// between, a root without a canvas.
TEST_F(LayoutTest, ARootCanvasOrAParentWithoutARectMeansTheWholeCanvas) {
    // Group has no "rect" entry, so there is no parent rect for Corner to sit in and its offset of
    // 5, 6 counts from the corner of the canvas.
    Json canvas = CanvasNode("Screen", 0,
                             {{{"name", "Group"}, {"children", {Node("Corner", At(5, 6, 10, 10))}}},
                              Node("Middle", Json::object())});
    canvas["rect"] = At(300, 300, 10, 10);  // a root canvas is the screen whatever it says
    const Ref<GameObject> screen = Build(canvas);
    ExpectRect(screen->GetComponent<RectTransform>()->WorldRect(), {0, 0, 1920, 1080});
    ExpectRect(screen->FindChild("Group/Corner")->GetComponent<RectTransform>()->WorldRect(),
               {5, 6, 10, 10});
    ExpectRect(screen->FindChild("Middle")->GetComponent<RectTransform>()->WorldRect(),
               {910, 490, 100, 100});

    // With no canvas above it the rect still resolves, and its offset counts from 0, 0.
    const Ref<GameObject> loose = Build(Node("Loose", At(1, 2, 3, 4)));
    ExpectRect(loose->GetComponent<RectTransform>()->WorldRect(), {1, 2, 3, 4});
}

TEST_F(LayoutTest, ScaleGrowsARectAndItsChildrenAboutItsPivot) {
    const Ref<GameObject> screen =
        Build(CanvasNode("Screen", 0,
                         {Node("Button", {{"sizeDelta", {200, 100}}}, Json::array(),
                               {Node("Icon", At(0, 0, 50, 50))})}));
    const Ref<GameObject> button = screen->FindChild("Button");
    button->transform().localScale = glm::vec3(1.5f);  // the pulse of a button
    // Unscaled, the button is 200x100 at (860, 490) with its pivot at (960, 540). At 1.5 it is
    // 300x150, so the corner moves to 960 - 150 = 810 and 540 - 75 = 465. No frame runs after the
    // scale is set: WorldRect has to give the new value at once.
    ExpectRect(button->GetComponent<RectTransform>()->WorldRect(), {810, 465, 300, 150});
    // The icon keeps its place in the button's top left corner, and its own 50 pixels become 75
    // through the parent's scale.
    ExpectRect(button->FindChild("Icon")->GetComponent<RectTransform>()->WorldRect(),
               {810, 465, 75, 75});
}

TEST_F(LayoutTest, ContainsTakesTheTopAndLeftEdgesButNotTheBottomAndRight) {
    // The rect spans x from 10 up to but not including 40, and y from 20 up to but not including
    // 60. With half-open edges, two rects that touch never both claim a point on their shared
    // edge.
    const Rect r{10, 20, 30, 40};
    EXPECT_TRUE(r.Contains({10, 20}));
    EXPECT_TRUE(r.Contains(r.Center()));
    EXPECT_FALSE(r.Contains({40, 30}));
    EXPECT_FALSE(r.Contains({20, 60}));
    EXPECT_FALSE(r.Contains({9.9f, 30}));
    EXPECT_EQ(r.Center(), glm::vec2(25, 40));
    // A rect without size holds no point, not even its own corner, which follows from leaving out
    // the right and bottom edges.
    EXPECT_FALSE(Rect{}.Contains({0, 0}));
}

// Built in code, 40 deep, each inset by 10 pixels: the rect and the hit test agree at any depth.
TEST_F(LayoutTest, DeepRuntimeHierarchiesLayOutAndHitTest) {
    GameObject& canvas = runtime.CreateObject("Hud");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    GameObject* parent = &canvas;
    for (int depth = 0; depth < 40; ++depth) {
        GameObject& child = runtime.CreateObject("Level" + std::to_string(depth), parent);
        RectTransform& rect = child.AddComponent<RectTransform>();
        rect.anchorMin = {0, 0};
        rect.anchorMax = {1, 1};
        // Stretched anchors make sizeDelta a change to the parent's size, and the centred pivot
        // splits the -20 into 10 pixels a side.
        rect.sizeDelta = {-20, -20};
        parent = &child;
    }
    // Just the deepest object gets a graphic, so a hit can name no other level of the chain.
    parent->AddComponent<Image>();
    // Forty insets of 10 move each edge by 400: 1920 - 800 = 1120 wide and 1080 - 800 = 280 high.
    ExpectRect(parent->GetComponent<RectTransform>()->WorldRect(), {400, 400, 1120, 280});
    EXPECT_EQ(HitAt({400, 400}), parent->Path());
    EXPECT_EQ(HitAt({399, 400}), "");
    // The right and bottom edges lie at 1520 and 680 and are outside, so this is the last whole
    // pixel within.
    EXPECT_TRUE(parent->GetComponent<RectTransform>()->Contains({1519, 679}));
}

}  // namespace
}  // namespace trainsim::ui_test
