// The dropdown's list: opened by a click, its rows below the dropdown above every canvas, a row
// picks and closes, a press anywhere else closes it and goes no further.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Text.h"

namespace trainsim::ui_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Settings (canvas 0): Quality dropdown at (100,100) 300x50 with a caption, Back button under
// where its list opens. Popup (canvas 10): a banner over the second row.
class DropdownTest : public UiTest {
protected:
    DropdownTest() {
        settings = Build(CanvasNode(
            "Settings", 0,
            {Node("Quality", At(100, 100, 300, 50),
                  {{{"type", "Image"}},
                   {{"type", "Dropdown"},
                    {"options", {"Low", "Medium", "High"}},
                    {"captionText", "@Quality/Caption"}}},
                  {Node("Caption", Stretch(), {{{"type", "Text"}}})}),
             Node("Back", At(100, 150, 300, 50), {{{"type", "Image"}}, {{"type", "Button"}}}),
             Node("Language", At(600, 100, 300, 50),
                  {{{"type", "Image"}}, {{"type", "Dropdown"}, {"options", {"EN", "DE"}}}})}));
        Build(
            CanvasNode("Popup", 10, {Node("Banner", At(0, 200, 1920, 50), {{{"type", "Image"}}})}));
        quality = settings->FindChild("Quality")->GetComponent<Dropdown>();
        quality->onValueChanged.AddListener([this](std::int32_t v) { picks.push_back(v); });
        settings->FindChild("Back")->GetComponent<Button>()->onClick.AddListener(
            [this] { ++backs; });
    }

    glm::vec2 Row(std::size_t index) const { return quality->OptionRect(index).Center(); }

    Ref<GameObject> settings;
    Ref<Dropdown> quality;
    std::vector<std::int32_t> picks;
    int backs = 0;
    const glm::vec2 header{250, 125};
};

TEST_F(DropdownTest, AClickOpensTheListBelowOneRowOfItsHeightPerOption) {
    EXPECT_EQ(settings->FindChild("Quality/Caption")->GetComponent<Text>()->text, "Low");
    Click(header);
    ASSERT_TRUE(quality->IsExpanded());
    EXPECT_EQ(ui.OpenList(), quality);
    EXPECT_EQ(quality->OptionRect(0), (Rect{100, 150, 300, 50}));
    EXPECT_EQ(quality->OptionRect(2), (Rect{100, 250, 300, 50}));
    const UiHit overBanner = ui.HitTest(Row(1));
    EXPECT_EQ(overBanner.list, quality) << "the list is above every canvas";
    EXPECT_EQ(overBanner.row, 1);
    EXPECT_FALSE(overBanner.graphic);
}

TEST_F(DropdownTest, ARowPicksItsOptionAndCloses) {
    Click(header);
    Click(Row(2));
    EXPECT_FALSE(quality->IsExpanded());
    EXPECT_EQ(quality->value, 2);
    EXPECT_EQ(settings->FindChild("Quality/Caption")->GetComponent<Text>()->text, "High");
    Click(header);
    Click(Row(2));  // the same again: closes, says nothing
    EXPECT_THAT(picks, ElementsAre(2));
    EXPECT_EQ(backs, 0) << "the button under the first row never saw a press";
}

TEST_F(DropdownTest, APressElsewhereClosesTheListAndGoesNoFurther) {
    Click(header);
    Click({1000, 1000});
    EXPECT_FALSE(quality->IsExpanded());
    Click(header);
    Click(header);  // on the dropdown itself: closes rather than reopens
    EXPECT_FALSE(quality->IsExpanded());
    Click(CentreOf(settings->FindChild("Back")));  // now the first row is gone, Back is there
    EXPECT_EQ(backs, 1);
    EXPECT_THAT(picks, IsEmpty());
}

TEST_F(DropdownTest, ARowNeedsTheDownAndTheUpOnIt) {
    Click(header);
    Down(Row(0));
    Up(Row(1));
    Frame();
    EXPECT_TRUE(quality->IsExpanded());
    EXPECT_THAT(picks, IsEmpty());
}

TEST_F(DropdownTest, OneListIsOpenAtATimeAndItClosesWithItsObject) {
    const Ref<Dropdown> language = settings->FindChild("Language")->GetComponent<Dropdown>();
    Click(header);
    language->Show();
    EXPECT_FALSE(quality->IsExpanded());
    EXPECT_EQ(ui.OpenList(), language);

    settings->FindChild("Language")->SetActive(false);
    EXPECT_FALSE(ui.OpenList());
    settings->FindChild("Language")->SetActive(true);
    EXPECT_FALSE(language->IsExpanded());

    quality->SetInteractable(false);
    Click(header);
    EXPECT_FALSE(quality->IsExpanded());
}

}  // namespace
}  // namespace trainsim::ui_test
