// The dialog step: it presses a button of the open native dialog, or dismisses it, in the next
// frame's input phase, and says which dialog and which buttons when it cannot.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/dialogs/Dialogs.h"
#include "tests/apps/AutomationTestKit.h"

namespace trainsim::automation_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The fixture opens a native dialog whose callbacks record what was chosen, so a test can tell a
// real press from an event that was merely traced.
class DialogStepsTest : public AutomationTest {
protected:
    void SetUp() override { Start(); }
    Dialogs& dialogs() { return platform->runtime().GetService<Dialogs>(); }
    void OpenExit() {
        NativeDialog exit;
        exit.title = "Exit Game";
        exit.message = "Do you really want to exit this game?";
        exit.buttons.push_back({"Yes", [this] { answers.push_back("Yes"); }});
        exit.buttons.push_back({"No", [this] { answers.push_back("No"); }});
        exit.onDismiss = [this] { answers.push_back("dismissed"); };
        dialogs().Show(std::move(exit));
    }
    std::vector<std::string> answers;
};

// The dialog step costs exactly one frame and the expect after it costs none, which is why the
// frame count rises by 1 for the two steps together.
TEST_F(DialogStepsTest, AnAnswerLandsInTheNextFrame) {
    struct Case {
        const char* step;
        const char* answer;
        Json traced;
    };
    // A button press is traced with its label, while a dismissal carries a flag and no button.
    const Case cases[] = {
        {"Yes", "Yes", {{"type", "dialog-answer"}, {"title", "Exit Game"}, {"button", "Yes"}}},
        {"No", "No", {{"type", "dialog-answer"}, {"title", "Exit Game"}, {"button", "No"}}},
        {"dismiss",
         "dismissed",
         {{"type", "dialog-answer"}, {"title", "Exit Game"}, {"dismiss", true}}},
    };
    for (const Case& c : cases) {
        // The cases share one fixture, so the previous answer must go before the next is compared.
        answers.clear();
        OpenExit();
        const std::uint64_t frames = runner->framesRun();
        // The nested braces build an array of two step objects, such as [{"dialog": "Yes"},
        // {"expect": {"traced": ...}}].
        const auto result = Play({{{"dialog", c.step}}, {{"expect", {{"traced", c.traced}}}}});
        EXPECT_TRUE(result.ok) << c.step << ": " << result.message;
        EXPECT_EQ(runner->framesRun(), frames + 1) << c.step;
        EXPECT_THAT(answers, ElementsAre(c.answer));
        EXPECT_FALSE(dialogs().IsOpen());
    }
}

// Covers both reasons in turn: first nothing is open, then a dialog is open but lacks that label.
// The message lists the valid choices, and the failed step leaves the dialog open.
TEST_F(DialogStepsTest, ItSaysWhyItCannotAnswer) {
    auto result = Play({{{"dialog", "Ok"}}});
    EXPECT_FALSE(result.ok);
    EXPECT_THAT(result.message, HasSubstr("no native dialog is open"));
    OpenExit();
    result = Play({{{"dialog", "Ok"}}});
    EXPECT_FALSE(result.ok);
    EXPECT_THAT(result.message, HasSubstr("the open dialog \"Exit Game\" has no button \"Ok\" "
                                          "(its buttons: \"Yes\", \"No\"; or \"dismiss\")"));
    EXPECT_TRUE(dialogs().IsOpen());
}

// The checker goes on after the first problem, so both steps are reported, each under its index
// counted from 0.
TEST_F(DialogStepsTest, AMalformedAnswerIsFoundBeforeTheRun) {
    const auto problems = Check({{"steps", {{{"dialog", 3}}, {{"dialog", ""}}}}});
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].where, "/steps/0/dialog");
    EXPECT_EQ(problems[1].where, "/steps/1/dialog");
    EXPECT_THAT(problems[1].reason, HasSubstr("a button's label or \"dismiss\""));
}

}  // namespace
}  // namespace trainsim::automation_test
