#include "platform/desktop/window/ScreenshotNote.h"

#include "platform/desktop/gl/UiRenderer.h"
#include "platform/ui/Canvas.h"

namespace trainsim::desktop {

void ScreenshotNote::Draw(UiRenderer& ui) const {
    if (!shown()) {
        return;
    }
    // A strip low on the screen, clear of the HUD at the top and the panel's levers.
    constexpr float kWidth = 1500.0f;
    constexpr float kHeight = 64.0f;
    const Rect strip{(Canvas::kReferenceWidth - kWidth) * 0.5f, Canvas::kReferenceHeight - 300.0f,
                     kWidth, kHeight};
    ui.Fill(strip, {0.06f, 0.08f, 0.11f, 0.85f});
    ui.Label(text_, 30.0f, strip, {0.95f, 0.96f, 0.98f, 1.0f}, HAlign::Center, VAlign::Middle);
}

}  // namespace trainsim::desktop
