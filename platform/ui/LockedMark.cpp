/*
 * Sets the mark's active flag opposite to the control's interactable flag, writing only when they
 * disagree.
 */
#include "platform/ui/LockedMark.h"

#include "platform/runtime/GameObject.h"

namespace trainsim {

void LockedMark::Refresh() {
    if (!control || !mark) {
        return;
    }
    const bool locked = !control->interactable;
    if (mark->activeSelf() != locked) {
        mark->SetActive(locked);
    }
}

}  // namespace trainsim
