// The open dialog answers the pointer and the back key: a click on a button presses it; Escape or
// a click outside the panel dismisses it when it has a dismiss action, and does nothing else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop/overlays/DialogOverlay.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/runtime/Runtime.h"

namespace trainsim::desktop {
namespace {

class DialogOverlayTest : public ::testing::Test {
protected:
    // Opens "Rate us" with Later and Rate, dismissible or not; answers go to `answers`.
    const DialogLayout& Open(bool dismissible) {
        NativeDialog dialog;
        dialog.title = "Rate us";
        for (const char* label : {"Later", "Rate"}) {
            dialog.buttons.push_back({label, [this, label] { answers.push_back(label); }});
        }
        if (dismissible) {
            dialog.onDismiss = [this] { answers.push_back("dismissed"); };
        }
        layout = LayOutDialog(dialog);
        dialogs.Show(std::move(dialog));
        return layout;
    }
    void Click(glm::vec2 down, glm::vec2 up) {
        EXPECT_TRUE(overlay.PointerDown(dialogs, down));
        EXPECT_TRUE(overlay.PointerUp(dialogs, up));
    }
    void Click(glm::vec2 at) { Click(at, at); }
    glm::vec2 Outside() const { return {layout.panel.x - 20.0f, layout.panel.y - 20.0f}; }

    Runtime runtime;
    Dialogs& dialogs = AddDialogs(runtime);
    DialogOverlay overlay;
    DialogLayout layout;
    std::vector<std::string> answers;
};

TEST_F(DialogOverlayTest, AClickOnAButtonPressesThatButton) {
    for (const std::size_t button : {0u, 1u}) {
        answers.clear();
        Open(false);
        Click(layout.buttons[button].Center());
        EXPECT_FALSE(dialogs.IsOpen());
        EXPECT_EQ(answers, (std::vector<std::string>{button == 0 ? "Later" : "Rate"}));
    }
}

TEST_F(DialogOverlayTest, EscapeAndAClickOutsideDismissOnlyADismissibleDialog) {
    struct Case {
        const char* what;
        bool dismissible;
        bool byBackKey;
    };
    const Case cases[] = {
        {"Escape, dismissible", true, true},
        {"click outside, dismissible", true, false},
        {"Escape, must be answered", false, true},
        {"click outside, must be answered", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answers.clear();
        Open(c.dismissible);
        if (c.byBackKey) {
            EXPECT_TRUE(overlay.Back(dialogs)) << "the open dialog takes the back key";
        } else {
            Click(Outside());
        }
        EXPECT_EQ(dialogs.IsOpen(), !c.dismissible);
        EXPECT_EQ(answers, c.dismissible ? std::vector<std::string>{"dismissed"}
                                         : std::vector<std::string>{});
        while (dialogs.IsOpen()) {
            dialogs.Press("Later");
        }
    }
}

TEST_F(DialogOverlayTest, APressThatEndsElsewhereAnswersNothing) {
    Open(true);
    const glm::vec2 later = layout.buttons[0].Center();
    const glm::vec2 rate = layout.buttons[1].Center();
    const glm::vec2 inside = layout.message.Center();
    Click(later, rate);        // slid from one button to the other
    Click(later, Outside());   // slid off the panel
    Click(Outside(), inside);  // began outside, let go on the panel
    Click(inside);             // on the panel, beside the buttons
    EXPECT_TRUE(dialogs.IsOpen());
    EXPECT_TRUE(answers.empty());
}

TEST_F(DialogOverlayTest, OnlyTheNewestOfTwoDialogsIsAnswered) {
    Open(false);
    Open(true);
    EXPECT_TRUE(overlay.Back(dialogs));
    EXPECT_EQ(dialogs.OpenCount(), 1u);
    EXPECT_TRUE(overlay.Back(dialogs));
    EXPECT_EQ(dialogs.OpenCount(), 1u) << "the dialog beneath must be answered";
    Click(layout.buttons[1].Center());
    EXPECT_EQ(answers, (std::vector<std::string>{"dismissed", "Rate"}));
}

TEST_F(DialogOverlayTest, WithNoDialogOpenThePointerAndTheBackKeyAreTheGames) {
    EXPECT_FALSE(overlay.PointerDown(dialogs, {960.0f, 540.0f}));
    EXPECT_FALSE(overlay.PointerUp(dialogs, {960.0f, 540.0f}));
    EXPECT_FALSE(overlay.Back(dialogs));
}

}  // namespace
}  // namespace trainsim::desktop
