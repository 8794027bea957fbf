// A control's look, read from the pointers the UI service tracks.
#include "platform/ui/Selectable.h"

#include "platform/runtime/Runtime.h"
#include "platform/ui/UiSystem.h"

namespace trainsim {

SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) {
        return SelectionState::Disabled;
    }
    const UiSystem* ui = runtime().FindService<UiSystem>();
    if (ui != nullptr && ui->IsPressed(*this)) {
        return SelectionState::Pressed;
    }
    if (ui != nullptr && ui->IsHovered(*this)) {
        return SelectionState::Highlighted;
    }
    return SelectionState::Normal;
}

}  // namespace trainsim
