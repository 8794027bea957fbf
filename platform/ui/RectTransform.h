// The layout of a UI object inside its parent's rect: anchors, pivot, position and size, in
// reference-canvas pixels with y down (the same space as pointer events).
#pragma once

#include <glm/vec2.hpp>

#include "platform/runtime/Behaviour.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RectFrame.h"

namespace trainsim {

class RectTransform : public Behaviour {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};  ///< fractions of the parent rect, from its top left
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};          ///< fraction of this rect, from its top left
    glm::vec2 anchoredPosition{0.0f};     ///< the pivot's offset from its anchor point
    glm::vec2 sizeDelta{100.0f, 100.0f};  ///< size beyond what the anchors span

    // This object's rect on the canvas, through every parent that has a rect. A root canvas, a
    // root object and an object whose parent has no rect lay out in the whole canvas.
    Rect WorldRect() const;
    bool Contains(glm::vec2 point) const { return WorldRect().Contains(point); }

    // The same, with the mapping its children lay out in.
    RectFrame Frame() const;
    // Where this rect lands inside `parent` (the frame of the rect it is laid out in).
    RectFrame PlaceIn(const RectFrame& parent) const;
};

}  // namespace trainsim
