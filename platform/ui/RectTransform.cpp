// Rect layout through the chain of parents: anchors, pivot, size, and the pulse of a scale.
#include "platform/ui/RectTransform.h"

#include <vector>

#include "platform/runtime/GameObject.h"
#include "platform/ui/Canvas.h"

namespace trainsim {

namespace {
bool HasCanvas(const GameObject& object) {
    return static_cast<bool>(object.GetComponent<Canvas>());
}
}  // namespace

RectFrame RectTransform::PlaceIn(const RectFrame& parent) const {
    const Rect& p = parent.layout;
    const glm::vec2 anchorLo = p.Min() + anchorMin * p.Size();
    const glm::vec2 anchorHi = p.Min() + anchorMax * p.Size();
    const glm::vec2 size = anchorHi - anchorLo + sizeDelta;
    const glm::vec2 pivotAt = anchorLo + (anchorHi - anchorLo) * pivot + anchoredPosition;
    const glm::vec2 min = pivotAt - pivot * size;

    // The object's own scale (a button's pulse) works about its pivot, on it and its children.
    const glm::vec2 own(transform().localScale.x, transform().localScale.y);
    RectFrame frame;
    frame.layout = {min.x, min.y, size.x, size.y};
    frame.scale = parent.scale * own;
    frame.offset = parent.offset + parent.scale * pivotAt * (glm::vec2(1.0f) - own);
    return frame;
}

RectFrame RectTransform::Frame() const {
    // The chain of rects up to the first parent without one, laid out from the top down.
    std::vector<const RectTransform*> chain{this};
    const GameObject* top = &gameObject();
    while (const GameObject* parent = top->Parent()) {
        const Ref<RectTransform> rect = parent->GetComponent<RectTransform>();
        if (!rect) {
            break;
        }
        chain.push_back(rect.Get());
        top = parent;
    }
    bool insideCanvas = false;
    for (const GameObject* above = top->Parent(); above != nullptr; above = above->Parent()) {
        insideCanvas = insideCanvas || HasCanvas(*above);
    }
    RectFrame frame = RectFrame::Screen();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const bool canvas = HasCanvas((*it)->gameObject());
        // A root canvas is the screen itself, whatever its own rect says.
        frame = canvas && !insideCanvas ? RectFrame::Screen() : (*it)->PlaceIn(frame);
        insideCanvas = insideCanvas || canvas;
    }
    return frame;
}

Rect RectTransform::WorldRect() const {
    return Frame().OnCanvas();
}

}  // namespace trainsim
