/*
 * Offers each pointer event to the overlays from the top down and queues it for the game only when
 * none takes it. The order of the checks in RoutePointer is the stacking order, so moving one
 * changes which overlay wins.
 */
#include "platform/desktop/overlays/OverlayStack.h"

#include "platform/adnetworks/AdNetworks.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/Runtime.h"

namespace trainsim::desktop {

void RoutePointer(Runtime& runtime, AdOverlay& ads, DialogOverlay& dialogs,
                  const PointerEvent& pointer) {
    auto* networks = runtime.FindService<AdNetworks>();
    // Dereferences networks, so both callers test it first. A move is taken only under a
    // full-screen ad; over a banner it goes on to the game.
    const auto toAds = [&] {
        switch (pointer.kind) {
            case PointerEvent::Kind::Down:
                return ads.PointerDown(*networks, pointer.position);
            case PointerEvent::Kind::Up:
                return ads.PointerUp();
            case PointerEvent::Kind::Move:
                break;
        }
        return ads.covering();
    };
    if (networks != nullptr && ads.covering()) {
        toAds();
        return;
    }
    if (auto* open = runtime.FindService<Dialogs>(); open && open->IsOpen()) {
        if (pointer.kind == PointerEvent::Kind::Down) {
            dialogs.PointerDown(*open, pointer.position);
        } else if (pointer.kind == PointerEvent::Kind::Up) {
            dialogs.PointerUp(*open, pointer.position);
        }
        // Moves end here too, so the game sees none while a dialog is open.
        return;
    }
    if (networks != nullptr && toAds()) {
        return;
    }
    runtime.input().QueuePointer(pointer);
}

// A banner alone does not count as covering.
bool OverlaysCover(const Runtime& runtime, const AdOverlay& ads) {
    const auto* dialogs = runtime.FindService<Dialogs>();
    return ads.covering() || (dialogs != nullptr && dialogs->IsOpen());
}

}  // namespace trainsim::desktop
