/*
 * Turns the bindings in force into rows of text and draws them as a centred panel. Draw asks
 * HelpLines for the rows each time it runs while shown, so a change in the bindings appears
 * without any refresh. HelpLines in turn has Joined flatten each list of keys or buttons into one
 * string.
 */
#include "platform/desktop/overlays/HelpOverlay.h"

#include "platform/desktop/gl/UiRenderer.h"
#include "platform/desktop/window/Bindings.h"
#include "platform/ui/Canvas.h"

namespace trainsim::desktop {

namespace {

// An empty list gives "-", so an unbound column is not left blank.
template <class T, class Name>
std::string Joined(const std::vector<T>& items, Name name) {
    std::string text;
    for (const T& item : items) {
        // The name is copied into a string at once because SDL_GetKeyName may reuse its buffer on
        // the next call.
        text += (text.empty() ? "" : ", ") + std::string(name(item));
    }
    return text.empty() ? "-" : text;
}

}  // namespace

// Keeps the order of actions(). With the defaults the first row is "Throttle up", "W, Up", "-".
std::vector<HelpLine> HelpLines(const Bindings& bindings) {
    std::vector<HelpLine> lines;
    for (const ActionBinding& a : bindings.actions()) {
        lines.push_back({Bindings::Describe(a.action),
                         Joined(a.keys, [](SDL_Keycode k) { return SDL_GetKeyName(k); }),
                         Joined(a.buttons, [](SDL_GameControllerButton b) {
                             return SDL_GameControllerGetStringForButton(b);
                         })});
    }
    return lines;
}

void HelpOverlay::Draw(const Bindings& bindings, UiRenderer& ui) const {
    if (!shown_) {
        return;
    }
    const std::vector<HelpLine> lines = HelpLines(bindings);
    constexpr float kWidth = 1240.0f;
    constexpr float kRow = 56.0f;
    constexpr float kMargin = 40.0f;
    // The two extra rows are the heading and the closing hint: eight actions make 80 + 56 * 10 =
    // 640.
    const float height = kMargin * 2 + kRow * static_cast<float>(lines.size() + 2);
    const Rect panel{(Canvas::kReferenceWidth - kWidth) * 0.5f,
                     (Canvas::kReferenceHeight - height) * 0.5f, kWidth, height};
    ui.Panel(panel, {0.06f, 0.08f, 0.11f, 0.92f});
    const Color title{1.0f, 0.85f, 0.4f, 1.0f};
    const Color text{0.92f, 0.94f, 0.96f, 1.0f};
    float y = panel.y + kMargin;
    const float x = panel.x + kMargin;
    ui.Label("Controls", 44.0f, {x, y, kWidth - 2 * kMargin, kRow}, title, HAlign::Left,
             VAlign::Middle);
    // The columns start at 0, 400 and 820; the last is 340 wide and ends at 1160, the panel's
    // width less both margins. Rows below must use the same offsets.
    ui.Label("keys", 30.0f, {x + 400.0f, y, 420.0f, kRow}, title, HAlign::Left, VAlign::Middle);
    ui.Label("controller", 30.0f, {x + 820.0f, y, 340.0f, kRow}, title, HAlign::Left,
             VAlign::Middle);
    for (const HelpLine& line : lines) {
        // Steps down before drawing, since y still stands on the heading row at first.
        y += kRow;
        ui.Label(line.action, 32.0f, {x, y, 370.0f, kRow}, text, HAlign::Left, VAlign::Middle);
        ui.Label(line.keys, 32.0f, {x + 400.0f, y, 420.0f, kRow}, text, HAlign::Left,
                 VAlign::Middle);
        ui.Label(line.buttons, 32.0f, {x + 820.0f, y, 340.0f, kRow}, text, HAlign::Left,
                 VAlign::Middle);
    }
    y += kRow;
    ui.Label("F1 closes this help. F11: full screen.", 28.0f, {x, y, kWidth - 2 * kMargin, kRow},
             text, HAlign::Left, VAlign::Middle);
}

}  // namespace trainsim::desktop
