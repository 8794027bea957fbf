// The base of every control the player can press: whether it takes input, and how it looks
// for that (normal, under the pointer, held down, greyed out).
#pragma once

#include <glm/vec2.hpp>

#include "platform/runtime/Behaviour.h"
#include "platform/runtime/Enum.h"
#include "platform/ui/Graphic.h"

namespace trainsim {

TRAINSIM_ENUM(SelectionState, Normal, Highlighted, Pressed, Disabled)

class Selectable : public Behaviour {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  ///< what the renderer tints by state; optional

    // Interactable, enabled and on an active object. A control that is not still blocks the
    // pointer from what lies under it, and does nothing.
    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    void SetInteractable(bool value) { interactable = value; }

    SelectionState currentSelectionState() const;

    // What the pointer does to the control; the UI system calls these for interactable ones.
    virtual void OnPointerDown(glm::vec2 /*position*/) {}
    virtual void OnPointerDrag(glm::vec2 /*position*/) {}
    virtual void OnPointerClick() {}  ///< down and up on the same control
};

}  // namespace trainsim
