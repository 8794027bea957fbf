// The dialog panel's layout, drawing and clicks.
#include "platform/desktop/overlays/DialogOverlay.h"

#include <algorithm>

#include "platform/desktop/gl/UiRenderer.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Canvas.h"

namespace trainsim::desktop {

// Depends on the button count alone, so the press, the release and the drawing can each work it
// out afresh and agree. Inside the margins the panel is 820 wide; the message gets 480 - 80 - 90 -
// 120 = 190 of height and ends 40 above the buttons.
DialogLayout LayOutDialog(const NativeDialog& dialog) {
    constexpr float kWidth = 900.0f;
    constexpr float kHeight = 480.0f;
    constexpr float kButtonHeight = 90.0f;
    constexpr float kMargin = 40.0f;
    DialogLayout l;
    l.panel = {(Canvas::kReferenceWidth - kWidth) * 0.5f,
               (Canvas::kReferenceHeight - kHeight) * 0.5f, kWidth, kHeight};
    l.title = {l.panel.x + kMargin, l.panel.y + kMargin, kWidth - 2 * kMargin, 60.0f};
    l.message = {l.title.x, l.title.y + 80.0f, l.title.width,
                 kHeight - 80.0f - kButtonHeight - 3 * kMargin};
    // At least 1, since with no buttons the unsigned count - 1 would wrap and the width would
    // divide by zero. Two buttons get (820 - 24) / 2 = 398 each, the second starting 422 right of
    // the first.
    const std::size_t count = std::max<std::size_t>(1, dialog.buttons.size());
    const float gap = 24.0f;
    const float width =
        (l.title.width - gap * static_cast<float>(count - 1)) / static_cast<float>(count);
    for (std::size_t i = 0; i < dialog.buttons.size(); ++i) {
        l.buttons.push_back({l.title.x + (width + gap) * static_cast<float>(i),
                             l.panel.y + kHeight - kMargin - kButtonHeight, width, kButtonHeight});
    }
    return l;
}

namespace {

std::optional<std::size_t> ButtonAt(const DialogLayout& layout, glm::vec2 point) {
    for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
        if (layout.buttons[i].Contains(point)) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace

// Only notes where the press began; the answer waits for the release. A press on a blank part of
// the panel leaves both marks unset, so its release does nothing.
bool DialogOverlay::PointerDown(Dialogs& dialogs, glm::vec2 canvasPoint) {
    const NativeDialog* dialog = dialogs.Current();
    if (dialog == nullptr) {
        return false;
    }
    const DialogLayout layout = LayOutDialog(*dialog);
    pressed_ = ButtonAt(layout, canvasPoint);
    pressedOutside_ = !layout.panel.Contains(canvasPoint);
    return true;
}

bool DialogOverlay::PointerUp(Dialogs& dialogs, glm::vec2 canvasPoint) {
    const NativeDialog* dialog = dialogs.Current();
    if (dialog == nullptr) {
        pressed_.reset();
        return false;
    }
    const DialogLayout layout = LayOutDialog(*dialog);
    const auto released = ButtonAt(layout, canvasPoint);
    // The test of pressed_ comes first because two empty optionals compare equal: without it, a
    // press and release off the buttons would count as a match and read an empty value.
    if (pressed_ && released == pressed_) {
        // A copy of its own, so the text does not depend on the dialog while Press runs.
        const std::string label = dialog->buttons[*pressed_].label;
        dialogs.Press(label);
    } else if (pressedOutside_ && !layout.panel.Contains(canvasPoint) && dialog->onDismiss) {
        // Reached only when both press and release were outside the panel, so a drag off a button
        // or the panel does not dismiss.
        dialogs.Dismiss();
    }
    pressed_.reset();
    pressedOutside_ = false;
    return true;
}

bool DialogOverlay::Back(Dialogs& dialogs) {
    const NativeDialog* dialog = dialogs.Current();
    if (dialog == nullptr) {
        return false;
    }
    // A dialog without a dismiss handler stays open but still takes the key.
    if (dialog->onDismiss) {
        dialogs.Dismiss();
    }
    return true;
}

void DialogOverlay::Draw(const Dialogs& dialogs, UiRenderer& ui) const {
    const NativeDialog* dialog = dialogs.Current();
    if (dialog == nullptr) {
        return;
    }
    const DialogLayout l = LayOutDialog(*dialog);
    ui.Fill({0, 0, Canvas::kReferenceWidth, Canvas::kReferenceHeight}, {0, 0, 0, 0.55f});
    ui.Panel(l.panel, {0.96f, 0.96f, 0.96f, 1.0f});
    ui.Label(dialog->title, 44.0f, l.title, {0.1f, 0.1f, 0.1f, 1.0f}, HAlign::Left, VAlign::Middle);
    ui.Label(dialog->message, 32.0f, l.message, {0.2f, 0.2f, 0.2f, 1.0f}, HAlign::Left,
             VAlign::Top);
    for (std::size_t i = 0; i < l.buttons.size(); ++i) {
        // An empty pressed_ equals no index. Moves do not change it, so the button stays drawn
        // down until the release.
        const bool down = pressed_ == i;
        ui.PushButton(l.buttons[i], {0.2f, 0.5f, 0.9f, 1.0f}, down);
        ui.Label(dialog->buttons[i].label, 38.0f, l.buttons[i], Color::White(), HAlign::Center,
                 VAlign::Middle);
    }
}

}  // namespace trainsim::desktop
