// The open native dialog drawn as a modal panel over the game, and the player's answer to it:
// a click on a button presses it; Escape or a click outside dismisses it when it can be.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/ui/Rect.h"

namespace trainsim {
class Dialogs;
struct NativeDialog;
}  // namespace trainsim

namespace trainsim::desktop {

class UiRenderer;

// Where a dialog's parts go on the reference canvas.
struct DialogLayout {
    Rect panel;
    Rect title;
    Rect message;
    std::vector<Rect> buttons;  ///< in the dialog's button order, left to right
};
DialogLayout LayOutDialog(const NativeDialog& dialog);

class DialogOverlay {
public:
    // True while a dialog is open: the pointer is the dialog's, not the game's.
    bool PointerDown(Dialogs& dialogs, glm::vec2 canvasPoint);
    bool PointerUp(Dialogs& dialogs, glm::vec2 canvasPoint);
    // The back key dismisses a dialog that can be dismissed; true when a dialog took it.
    bool Back(Dialogs& dialogs);
    void Draw(const Dialogs& dialogs, UiRenderer& ui) const;

private:
    std::optional<std::size_t> pressed_;  ///< the button under the last press
    bool pressedOutside_ = false;
};

}  // namespace trainsim::desktop
