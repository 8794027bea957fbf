// A dialog's buttons sit side by side inside its panel, in the dialog's order.
#include <gtest/gtest.h>

#include "platform/desktop/overlays/DialogOverlay.h"
#include "platform/dialogs/NativeDialog.h"

namespace trainsim::desktop {
namespace {

// Lays out dialogs of one, two and three buttons and checks the rectangles that come back: title,
// message and buttons must lie within the panel, and the buttons must run left to right. The edges
// are compared inclusively, so a rectangle flush with the panel's border still counts as inside.
bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

TEST(DialogLayout, ButtonsLieInsideThePanelLeftToRightWithoutOverlap) {
    for (std::size_t count = 1; count <= 3; ++count) {
        NativeDialog dialog;
        dialog.title = "Rate us";
        for (std::size_t i = 0; i < count; ++i) {
            dialog.buttons.push_back({"Button " + std::to_string(i), {}});
        }
        const DialogLayout l = LayOutDialog(dialog);
        ASSERT_EQ(l.buttons.size(), count);
        EXPECT_TRUE(Inside(l.title, l.panel));
        EXPECT_TRUE(Inside(l.message, l.panel));
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_TRUE(Inside(l.buttons[i], l.panel)) << count << " buttons, #" << i;
            if (i > 0) {
                // Strictly greater, so two buttons that merely touch fail as well.
                EXPECT_GT(l.buttons[i].x, l.buttons[i - 1].x + l.buttons[i - 1].width);
            }
        }
    }
}

}  // namespace
}  // namespace trainsim::desktop
