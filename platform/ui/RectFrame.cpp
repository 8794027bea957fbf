// From layout space to the canvas.
#include "platform/ui/RectFrame.h"

#include <algorithm>

#include "platform/ui/Canvas.h"

namespace trainsim {

RectFrame RectFrame::Screen() {
    RectFrame frame;
    frame.layout = {0.0f, 0.0f, Canvas::kReferenceWidth, Canvas::kReferenceHeight};
    return frame;
}

Rect RectFrame::OnCanvas() const {
    // A rect squeezed below nothing by its stretch anchors covers nothing.
    const glm::vec2 size = glm::max(layout.Size(), glm::vec2(0.0f));
    const glm::vec2 a = layout.Min() * scale + offset;
    const glm::vec2 b = (layout.Min() + size) * scale + offset;
    const glm::vec2 lo = glm::min(a, b);
    const glm::vec2 hi = glm::max(a, b);
    return {lo.x, lo.y, std::max(hi.x - lo.x, 0.0f), std::max(hi.y - lo.y, 0.0f)};
}

}  // namespace trainsim
