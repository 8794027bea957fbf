/*
 * Explains why a pointer at a control's centre would miss it, by running the UI's own hit test
 * there and reading the result. The checks go from a missing rect, through an open list and absent
 * or foreign graphics, to the control that owns the hit. The first one that fails supplies the
 * sentence, and passing them all gives nullopt.
 */
#include "platform/ui/PointerReach.h"

#include <cstdio>

#include "platform/runtime/GameObject.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"

namespace trainsim {

namespace {

// 10 rather than 10.0: as a scenario writes it.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string Point(glm::vec2 at) {
    return "(" + Number(at.x) + ", " + Number(at.y) + ")";
}

bool IsSelfOrBelow(const GameObject* object, const GameObject& top) {
    for (; object != nullptr; object = object->Parent()) {
        if (object == &top) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Why a player's pointer at the centre of `control` would not reach it, or nothing when it would.
std::optional<std::string> WhyPointerMisses(const UiSystem& ui, const Selectable& control) {
    const GameObject& object = control.gameObject();
    const Ref<RectTransform> rect = object.GetComponent<RectTransform>();
    if (!rect) {
        return object.Path() + " has no rect, so nothing can point at it";
    }
    const glm::vec2 centre = rect->WorldRect().Center();
    const std::string at = " at its centre " + Point(centre);
    const UiHit hit = ui.HitTest(centre);
    if (hit.list) {
        return object.Path() + " is covered" + at + " by the open list of " +
               hit.list->gameObject().Path();
    }
    if (!hit.graphic) {
        return object.Path() + " shows nothing that takes the pointer" + at +
               " (it needs a graphic with raycastTarget)";
    }
    const GameObject& top = hit.graphic->gameObject();
    // A control may be drawn by its children, so a graphic at any depth below it counts as its
    // own.
    if (!IsSelfOrBelow(&top, object)) {
        return object.Path() + " is covered" + at + " by " + top.Path();
    }
    // HitTest climbs no higher than the object of the canvas it searched, so a graphic in a nested
    // canvas that sorts on its own does not lead to a control above that canvas.
    if (!hit.selectable) {
        return object.Path() + at + " is not reached: its graphic is in a canvas below it";
    }
    if (hit.selectable.Get() != &control) {
        return object.Path() + at + " is taken by " + hit.selectable->gameObject().Path() + " (" +
               hit.selectable->TypeName() + ")";
    }
    return std::nullopt;
}

}  // namespace trainsim
