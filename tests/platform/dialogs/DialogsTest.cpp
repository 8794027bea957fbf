// Native dialogs: each is traced when it opens, the newest is the one answered, an answer closes
// it before its action runs, and a failing action is logged without stopping the game.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/dialogs/Dialogs.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {
namespace {

using ::testing::ElementsAre;
using Json = nlohmann::json;

// A trace event without its clock.
Json Fields(Json event) {
    // The frame and time would vary with when the event was sent, so they go before an exact
    // comparison. The event is taken by value, which leaves the recorded trace untouched.
    event.erase("frame");
    event.erase("time");
    return event;
}

class DialogsTest : public ::testing::Test {
protected:
    // The runtime is declared before the dialogs reference, so it exists when AddDialogs needs it.
    // The sinks are set in the body, once the vectors they fill have been constructed.
    DialogsTest() : dialogs(AddDialogs(runtime)) {
        runtime.trace().SetSink([this](const Json& event) { trace.push_back(event); });
        runtime.log().AddSink([this](LogLevel level, const std::string& text) {
            // Lesser messages are dropped, so a test can state the exact list of errors.
            if (level == LogLevel::Error) {
                errors.push_back(text);
            }
        });
    }

    // Yes records the title with ":Yes", while No has an empty action, so tests cover answers with
    // and without one. The title is captured by value because the action outlives this call.
    NativeDialog Question(const std::string& title) {
        NativeDialog dialog;
        dialog.title = title;
        dialog.message = title + "?";
        dialog.buttons.push_back({"Yes", [this, title] { pressed.push_back(title + ":Yes"); }});
        dialog.buttons.push_back({"No", {}});
        return dialog;
    }

    Runtime runtime;
    Dialogs& dialogs;
    std::vector<Json> trace;
    std::vector<std::string> errors;
    std::vector<std::string> pressed;
};

TEST_F(DialogsTest, ADialogIsTracedWithItsTitleMessageAndButtons) {
    dialogs.Show(Question("Exit Game"));
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(trace[0]["type"], "dialog");
    EXPECT_EQ(trace[0]["title"], "Exit Game");
    EXPECT_EQ(trace[0]["message"], "Exit Game?");
    EXPECT_EQ(trace[0]["buttons"], Json({"Yes", "No"}));
    EXPECT_TRUE(dialogs.IsOpen());
}

TEST_F(DialogsTest, TheNewestDialogIsAnsweredFirstAndUncoversTheOneBeneath) {
    dialogs.Show(Question("First"));
    dialogs.Show(Question("Second"));
    EXPECT_EQ(dialogs.Current()->title, "Second");
    ASSERT_TRUE(dialogs.Press("Yes"));
    EXPECT_EQ(dialogs.Current()->title, "First");
    ASSERT_TRUE(dialogs.Press("No"));
    EXPECT_FALSE(dialogs.IsOpen());
    EXPECT_THAT(pressed, ElementsAre("Second:Yes"));
    // Events 0 and 1 are the two openings, so the answers start at index 2.
    EXPECT_EQ(Fields(trace[2]),
              Json({{"type", "dialog-answer"}, {"title", "Second"}, {"button", "Yes"}}));
    EXPECT_EQ(Fields(trace[3]),
              Json({{"type", "dialog-answer"}, {"title", "First"}, {"button", "No"}}));
}

TEST_F(DialogsTest, AnAnswerThatDoesNotFitChangesNothing) {
    EXPECT_FALSE(dialogs.Press("Yes")) << "nothing open";
    EXPECT_FALSE(dialogs.Dismiss());
    dialogs.Show(Question("Rate Us"));
    EXPECT_FALSE(dialogs.Press("Maybe"));
    EXPECT_FALSE(dialogs.Press("yes")) << "labels are matched exactly";
    EXPECT_TRUE(dialogs.IsOpen());
    // The one event is the opening; the refused answers leave no trace.
    EXPECT_EQ(trace.size(), 1u);
}

TEST_F(DialogsTest, DismissingRunsTheDismissActionWhenThereIsOne) {
    NativeDialog rate = Question("Rate Us");
    rate.onDismiss = [this] { pressed.push_back("dismissed"); };
    dialogs.Show(rate);
    // This dialog lies on top, so the first Dismiss closes it and runs nothing. The second reaches
    // "Rate Us", whose action leaves the only entry.
    dialogs.Show(Question("Exit Game"));  // no dismiss action
    ASSERT_TRUE(dialogs.Dismiss());
    ASSERT_TRUE(dialogs.Dismiss());
    EXPECT_THAT(pressed, ElementsAre("dismissed"));
    // A dismissal is traced with a dismiss flag in place of a button's label.
    EXPECT_EQ(Fields(trace.back()),
              Json({{"type", "dialog-answer"}, {"title", "Rate Us"}, {"dismiss", true}}));
}

TEST_F(DialogsTest, AnActionMayOpenTheNextDialog) {
    NativeDialog first = Question("First");
    first.buttons[0].action = [this] { dialogs.Show(Question("Then")); };
    dialogs.Show(first);
    ASSERT_TRUE(dialogs.Press("Yes"));
    // The count is 1 because "First" was already gone when its action showed "Then". Closing after
    // the action would risk removing the new dialog instead.
    ASSERT_EQ(dialogs.OpenCount(), 1u);
    EXPECT_EQ(dialogs.Current()->title, "Then");
}

TEST_F(DialogsTest, AFailingActionIsLoggedAndTheDialogIsClosed) {
    NativeDialog broken = Question("Broken");
    broken.buttons[0].action = [] { throw std::runtime_error("no browser"); };
    dialogs.Show(broken);
    // The result says that the answer was accepted, not that its action worked: the exception
    // stays inside Press, which still gives true.
    EXPECT_TRUE(dialogs.Press("Yes"));
    EXPECT_FALSE(dialogs.IsOpen());
    EXPECT_THAT(errors, ElementsAre("dialog \"Broken\", Yes: no browser"));
}

}  // namespace
}  // namespace trainsim

namespace trainsim {
namespace {

TEST(DialogAnswer, ALabelTakenFromTheDialogItselfOutlivesItsClosing) {
    Runtime runtime;
    Dialogs& dialogs = AddDialogs(runtime);
    std::vector<nlohmann::json> answers;
    runtime.trace().SetSink([&answers](const nlohmann::json& event) {
        // Lets only answers through, so the opening is not counted. The default of "" covers an
        // event without a type.
        if (event.value("type", "") == "dialog-answer") {
            answers.push_back(event);
        }
    });
    NativeDialog dialog;
    dialog.title = "Terms and Conditions";
    // A label this long does not fit inside the string object itself, so its text is freed
    // together with the dialog. Press needs that text after closing, for the trace, and so has to
    // hold its own copy.
    dialog.buttons.push_back({"A label long enough to live on the heap", {}});
    dialogs.Show(dialog);
    // What a player's input layer does: answer with the text of the dialog's own button.
    EXPECT_TRUE(dialogs.Press(dialogs.Current()->buttons[0].label));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]["button"], "A label long enough to live on the heap");
}

}  // namespace
}  // namespace trainsim
