// The fit of the reference canvas into a window of any shape.
#include "platform/desktop/window/CanvasMapping.h"

#include <algorithm>

#include "platform/ui/Canvas.h"

namespace trainsim::desktop {

CanvasMapping CanvasMapping::Fit(glm::vec2 windowSize) {
    const glm::vec2 reference{Canvas::kReferenceWidth, Canvas::kReferenceHeight};
    CanvasMapping m;
    if (windowSize.x <= 0.0f || windowSize.y <= 0.0f) {
        return m;
    }
    m.scale = std::min(windowSize.x / reference.x, windowSize.y / reference.y);
    m.offset = (windowSize - reference * m.scale) * 0.5f;
    return m;
}

}  // namespace trainsim::desktop
