// A native dialog as the game describes it: title, message, buttons with actions, and an
// optional action for when the player closes it without a button.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace trainsim {

struct DialogButton {
    std::string label;
    std::function<void()> action;  ///< may be empty: the button only closes the dialog
};

struct NativeDialog {
    std::string title;
    std::string message;
    std::vector<DialogButton> buttons;
    std::function<void()> onDismiss;  ///< may be empty
};

}  // namespace trainsim
