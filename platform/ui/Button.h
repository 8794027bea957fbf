// A push button: a completed click runs its onClick.
#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace trainsim {

class Button : public Selectable {
public:
    UiEvent<> onClick;

    // What a completed click does: runs onClick when the button is interactable.
    void Press();

    void OnPointerClick() override { Press(); }
};

}  // namespace trainsim
