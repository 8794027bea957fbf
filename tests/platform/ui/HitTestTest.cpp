// What takes the pointer: canvases by sorting order, graphics by hierarchy order within one,
// and what blocks: invisible overlays, graphics without a control, controls that are off.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace trainsim::ui_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

Json Picture(const std::string& name, Json rect) {
    return Node(name, std::move(rect), {{{"type", "Image"}}});
}

// An image with a button that notes its clicks on the screen's Recorder.
Json ButtonNode(const std::string& name, Json rect, bool interactable = true) {
    return Node(name, std::move(rect),
                {{{"type", "Image"}},
                 {{"type", "Button"},
                  {"interactable", interactable},
                  {"onClick", {{{"target", "@"}, {"call", "Recorder.Pick"}, {"args", {0}}}}}}});
}

class HitTestTest : public UiTest {
protected:
    // A canvas root that records its buttons' clicks (each button passes its own number).
    Ref<GameObject> Screen(const std::string& name, std::int32_t order, Json children) {
        Json canvas = CanvasNode(name, order, std::move(children));
        canvas["components"].push_back({{"type", "Recorder"}});
        return Build(canvas);
    }
    static void Number(const Ref<GameObject>& button, std::int32_t number) {
        button->GetComponent<Button>()->onClick.persistent.calls[0].args = {number};
    }
    static const std::vector<std::string>& Clicks(const Ref<GameObject>& screen) {
        return screen->GetComponent<Recorder>()->calls;
    }
};

TEST_F(HitTestTest, TheHigherSortingOrderIsOnTopWhateverTheHierarchy) {
    const Ref<GameObject> popup = Screen("Popup", 5, {Picture("Cover", Stretch())});
    const Ref<GameObject> hud = Screen("Hud", 1, {Picture("Cover", Stretch())});
    EXPECT_EQ(HitAt({960, 540}), "Popup/Cover");
    popup->GetComponent<Canvas>()->sortingOrder = 0;
    EXPECT_EQ(HitAt({960, 540}), "Hud/Cover");
    popup->GetComponent<Canvas>()->sortingOrder = 1;  // a tie: the later in the hierarchy
    EXPECT_EQ(HitAt({960, 540}), "Hud/Cover");
    EXPECT_EQ(ui.CanvasesInDrawOrder().back(), hud->GetComponent<Canvas>());
}

TEST_F(HitTestTest, WithinACanvasLaterInTheHierarchyIsOnTop) {
    Screen("Menu", 0,
           {Node("Left", At(0, 0, 100, 100), {{{"type", "Image"}}},
                 {Picture("Icon", At(0, 0, 40, 40))}),
            Picture("Right", At(50, 50, 100, 100))});
    struct Case {
        glm::vec2 at;
        const char* hit;
    };
    const Case cases[] = {
        {{20, 20}, "Menu/Left/Icon"},  // a child over its parent
        {{20, 70}, "Menu/Left"},
        {{70, 70}, "Menu/Right"},  // a later sibling over an earlier one
        {{140, 140}, "Menu/Right"},
        {{300, 300}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HitAt(c.at), c.hit) << c.at.x << "," << c.at.y;
    }
}

TEST_F(HitTestTest, AnInvisibleOverlayBlocksEverythingUnderIt) {
    const Ref<GameObject> menu = Screen("Menu", 0, {ButtonNode("Play", At(0, 0, 200, 80))});
    const Ref<GameObject> loading = Build(
        CanvasNode("Loading", 10,
                   {Node("Overlay", Stretch(), {{{"type", "Image"}, {"color", {0, 0, 0, 0}}}})}));
    EXPECT_EQ(HitAt({100, 40}), "Loading/Overlay");
    Click({100, 40});
    EXPECT_THAT(Clicks(menu), IsEmpty());

    loading->FindChild("Overlay")->SetActive(false);
    Click({100, 40});
    EXPECT_THAT(Clicks(menu), ElementsAre("Pick(0)"));
}

TEST_F(HitTestTest, ADisabledButtonGetsNothingAndBlocksWhatIsBehindIt) {
    const Ref<GameObject> map = Screen(
        "Map", 0,
        {ButtonNode("Backdrop", Stretch()), ButtonNode("Level7", At(0, 0, 100, 100), false)});
    Number(map->FindChild("Backdrop"), 1);
    Number(map->FindChild("Level7"), 7);
    Click({50, 50});
    EXPECT_THAT(Clicks(map), IsEmpty());
    const UiHit hit = ui.HitTest({50, 50});
    EXPECT_EQ(hit.selectable, map->FindChild("Level7")->GetComponent<Button>());

    map->FindChild("Level7")->GetComponent<Button>()->SetInteractable(true);
    Click({50, 50});
    Click({500, 500});
    EXPECT_THAT(Clicks(map), ElementsAre("Pick(7)", "Pick(1)"));
}

TEST_F(HitTestTest, WhatIsOffOrNotATargetLetsThePointerThrough) {
    const Ref<GameObject> menu =
        Screen("Menu", 0,
               {ButtonNode("Play", Stretch()), Picture("Hidden", Stretch()),
                Picture("Switched", Stretch()),
                Node("Glow", Stretch(), {{{"type", "Image"}, {"raycastTarget", false}}})});
    menu->FindChild("Hidden")->SetActive(false);
    menu->FindChild("Switched")->GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(HitAt({960, 540}), "Menu/Play");
    menu->FindChild("Play")->SetActive(false);
    EXPECT_EQ(HitAt({960, 540}), "");
    menu->GetComponent<Canvas>()->SetEnabled(false);
    menu->FindChild("Play")->SetActive(true);
    EXPECT_EQ(HitAt({960, 540}), "") << "a switched-off canvas shows nothing";
}

TEST_F(HitTestTest, TheClickGoesToTheNearestButtonAboveTheGraphicInItsCanvas) {
    const Ref<GameObject> menu = Screen("Menu", 0,
                                        {Node("Play", At(0, 0, 200, 80), {{{"type", "Button"}}},
                                              {Picture("Icon", At(10, 10, 20, 20))}),
                                         Picture("Plain", At(300, 0, 100, 100))});
    EXPECT_EQ(ui.HitTest({20, 20}).selectable, menu->FindChild("Play")->GetComponent<Button>());
    EXPECT_EQ(HitAt({100, 40}), "") << "a button without a graphic of its own shows nothing";
    EXPECT_TRUE(ui.HitTest({350, 50}).graphic);
    EXPECT_FALSE(ui.HitTest({350, 50}).selectable);

    // A button above the canvas is outside the canvas: its graphics' clicks do not reach it.
    GameObject& holder = runtime.CreateObject("Holder");
    holder.AddComponent<Button>();
    GameObject& canvas = runtime.CreateObject("Overlay", &holder);
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    GameObject& spot = runtime.CreateObject("Spot", &canvas);
    spot.AddComponent<RectTransform>();
    spot.AddComponent<Image>();
    EXPECT_TRUE(ui.HitTest({960, 540}).graphic);
    EXPECT_FALSE(ui.HitTest({960, 540}).selectable);
}

TEST_F(HitTestTest, ANestedCanvasSortsOnItsOwnOnlyWhenItOverrides) {
    const Ref<GameObject> game =
        Screen("Game", 0,
               {Node("Tooltip", Json::object(), {{{"type", "Canvas"}, {"sortingOrder", -5}}},
                     {Picture("Bubble", Stretch())}),
                Picture("Backdrop", Stretch())});
    const Ref<GameObject> hud = Screen("Hud", -1, {Picture("Dial", At(0, 0, 50, 50))});
    EXPECT_EQ(HitAt({910, 490}), "Game/Backdrop") << "part of the outer canvas: in its order";
    EXPECT_EQ(ui.CanvasesInDrawOrder().size(), 2u);

    Canvas& tooltip = *game->FindChild("Tooltip")->GetComponent<Canvas>();
    tooltip.overrideSorting = true;
    tooltip.sortingOrder = 3;
    EXPECT_EQ(HitAt({910, 490}), "Game/Tooltip/Bubble");
    EXPECT_EQ(ui.CanvasesInDrawOrder().back(), Ref<Canvas>(tooltip));
    tooltip.sortingOrder = -5;
    EXPECT_EQ(HitAt({20, 20}), "Game/Backdrop");
    game->GetComponent<Canvas>()->sortingOrder = -2;
    EXPECT_EQ(HitAt({20, 20}), "Hud/Dial");
    EXPECT_EQ(HitAt({910, 490}), "Game/Backdrop");
    game->FindChild("Backdrop")->SetActive(false);
    EXPECT_EQ(HitAt({910, 490}), "Game/Tooltip/Bubble");
}

}  // namespace
}  // namespace trainsim::ui_test
