// A screen as the game ships it: a template file with "rect" layouts, references between its
// controls and graphics, a texture, and calls wired to its button, loaded through the assets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace trainsim::ui_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The position of entries matters: the table of mistakes below reaches into this text by index,
// with Next as child 1, its image and button as components 0 and 1, and Label as child 0 of Next.
// In onClick, "@" is the root, which carries the Recorder.
const char* const kLevelComplete = R"({
  "name": "LevelComplete",
  "rect": {},
  "components": [{"type": "Canvas", "sortingOrder": 4}, {"type": "Recorder"}],
  "children": [
    {"name": "Shade", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "components": [{"type": "Image", "color": "#00000080"}]},
    {"name": "Next", "rect": {"anchoredPosition": [0, 200], "sizeDelta": [400, 120]},
     "components": [
       {"type": "Image", "sprite": "$textures/ButtonGreen"},
       {"type": "Button", "targetGraphic": "@Next:Image",
        "onClick": [{"target": "@", "call": "Recorder.Clicked"},
                    {"target": "@Shade", "call": "GameObject.SetActive", "args": [false]}]}],
     "children": [
       {"name": "Label", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        "components": [{"type": "Text", "text": "Next level", "alignment": "MiddleCenter"}]}]}
  ]
})";

class UiTemplateTest : public UiTest {
protected:
    UiTemplateTest() {
        // The texture is registered before a test builds the screen, because a sprite that names
        // no asset is a problem at load.
        assets.AddFromJson("textures/ButtonGreen", {{"base", "#22aa44"}});
        // Not fatal, since googletest's ASSERT macros cannot be used in a constructor.
        EXPECT_TRUE(assets.Check().empty());
    }
};

TEST_F(UiTemplateTest, AScreenLoadsLaysOutAndAnswersClicks) {
    const Ref<GameObject> screen = Build(Json::parse(kLevelComplete));
    ASSERT_TRUE(screen);
    const Ref<GameObject> next = screen->FindChild("Next");
    // The rect is the object's first component, ahead of what the file lists.
    EXPECT_EQ(next->Components()[0]->TypeName(), "RectTransform");
    // Centred with an offset of 200 down: 960 - 200 = 760 and 540 + 200 - 60 = 680. The extra
    // parentheses keep the macro from splitting the braces at their commas.
    EXPECT_EQ(next->GetComponent<RectTransform>()->WorldRect(), (Rect{760, 680, 400, 120}));
    const Button& button = *next->GetComponent<Button>();
    // Compares pointers, so the reference must lead to the image on this very object and not to an
    // equal one.
    EXPECT_EQ(button.targetGraphic, next->GetComponent<Image>());
    EXPECT_EQ(next->GetComponent<Image>()->sprite->name(), "textures/ButtonGreen");
    EXPECT_EQ(next->FindChild("Label")->GetComponent<Text>()->alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(screen->GetComponent<Canvas>()->sortingOrder, 4);

    // Label covers all of Next and Shade covers the whole canvas, yet the click has to reach the
    // button.
    Click(CentreOf(next));
    EXPECT_THAT(screen->GetComponent<Recorder>()->calls, ElementsAre("Clicked()"));
    // The second call in the list passes its own false, as a click has no value to hand on.
    EXPECT_FALSE(screen->FindChild("Shade")->activeSelf());
}

TEST_F(UiTemplateTest, EachInstanceIsItsOwnScreen) {
    const Ref<GameObject> first = Build(Json::parse(kLevelComplete));
    // Made from the template that the first Build stored, so two screens come from one source and
    // must still share no state.
    const Ref<GameObject> second = assets.Instantiate(*assets.Find<Template>("templates/Screen0"));
    EXPECT_EQ(ui.CanvasesInDrawOrder().size(), 2u);
    // Both screens have sortingOrder 4 and the same layout, so this point lies on both Next
    // buttons. The screen made later is the one that answers, and its "@" must lead to its own
    // Recorder.
    Click(CentreOf(second->FindChild("Next")));
    EXPECT_TRUE(first->GetComponent<Recorder>()->calls.empty());
    EXPECT_THAT(second->GetComponent<Recorder>()->calls, ElementsAre("Clicked()"));
    runtime.Destroy(*second);
    Frame();
    // The same point as before, now reaching the first screen because the one over it is gone.
    Click(CentreOf(first->FindChild("Next")));
    EXPECT_THAT(first->GetComponent<Recorder>()->calls, ElementsAre("Clicked()"));
}

TEST_F(UiTemplateTest, MistakesInAScreenAreNamedWhereTheyAre) {
    struct Case {
        const char* what;
        const char* path;
        Json value;
        const char* where;
        const char* reason;
    };
    // The path says where the bad value is put, and "where" says which place the report must name.
    // They differ when a whole rect is replaced: the report then has to point at the field inside
    // it.
    const Case cases[] = {
        {"a misspelt rect field",
         "/children/1/rect",
         {{"sizeDelt", {1, 2}}},
         "/children/1/rect/sizeDelt",
         "unknown field \"sizeDelt\" of RectTransform"},
        {"a rect that is not one", "/children/1/rect", 5, "/children/1/rect",
         "expected a rect object"},
        {"a short size",
         "/children/1/rect",
         {{"sizeDelta", {1}}},
         "/children/1/rect/sizeDelta",
         "expected an array of 2 numbers"},
        {"a graphic reference to a button", "/children/1/components/1/targetGraphic",
         "@Next:Button", "/children/1/components/1/targetGraphic", "not the kind of component"},
        {"an unknown alignment", "/children/1/children/0/components/0/alignment", "Centre",
         "/children/1/children/0/components/0/alignment", "unknown value \"Centre\""},
        {"a missing texture", "/children/1/components/0/sprite", "$textures/Gone",
         "/children/1/components/0/sprite", "no asset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Parsed afresh for each case, so the mistakes never add up.
        Json screen = Json::parse(kLevelComplete);
        screen[Json::json_pointer(c.path)] = c.value;
        const std::vector<std::string> problems = Problems(screen);
        // A single bad value must not set off further reports, for example about the calls or
        // children next to it.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_THAT(problems[0], HasSubstr(std::string("at ") + c.where + ": "));
        EXPECT_THAT(problems[0], HasSubstr(c.reason));
    }
}

}  // namespace
}  // namespace trainsim::ui_test
