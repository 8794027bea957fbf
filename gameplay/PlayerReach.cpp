/*
 * Checks what could cover a control, from the outside in: native dialogs, full-screen ads, then
 * the game's own canvases.
 */
#include "gameplay/PlayerReach.h"

#include "platform/adnetworks/AdNetworks.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/PointerReach.h"
#include "platform/ui/UiSystem.h"

namespace trainsim {

bool PlayerCanReach(Runtime& runtime, const Selectable& control) {
    // Native dialogs and full-screen ads are drawn over every canvas.
    if (const auto* dialogs = runtime.FindService<Dialogs>(); dialogs && dialogs->IsOpen()) {
        return false;
    }
    if (auto* networks = runtime.FindService<AdNetworks>(); networks && networks->Showing()) {
        return false;
    }
    // A missing dialog or ad service blocks nothing, but without a UI system no control counts as
    // reachable.
    const auto* ui = runtime.FindService<UiSystem>();
    return ui != nullptr && PointerReaches(*ui, control);
}

}  // namespace trainsim
