// Where a UI object sits: its rect in layout space and how layout space lands on the canvas,
// so that a pulsing button scales its rect and its children's about its pivot.
#pragma once

#include <glm/vec2.hpp>

#include "platform/ui/Rect.h"

namespace trainsim {

struct RectFrame {
    Rect layout;            ///< laid out from the parent's layout rect, before any scale
    glm::vec2 scale{1.0f};  ///< layout space to canvas: point * scale + offset
    glm::vec2 offset{0.0f};

    // The whole reference canvas: what root canvases and objects outside any rect fill.
    static RectFrame Screen();
    // The rect as it lands on the canvas (a negative scale flips it, never inverts it).
    Rect OnCanvas() const;
};

}  // namespace trainsim
