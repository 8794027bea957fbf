// The overlays a backend draws over the game, as one stack for the pointer: a full-screen ad
// takes every press; an open dialog is modal, so the pointer answers it; the banner takes the
// presses on its strip; the game has the rest.
#pragma once

#include "platform/desktop/overlays/AdOverlay.h"
#include "platform/desktop/overlays/DialogOverlay.h"

namespace trainsim {
class Runtime;
struct PointerEvent;
}  // namespace trainsim

namespace trainsim::desktop {

// Hands `pointer` to the topmost overlay that takes it, or queues it for the game.
void RoutePointer(Runtime& runtime, AdOverlay& ads, DialogOverlay& dialogs,
                  const PointerEvent& pointer);
// A full-screen ad or a dialog covers the game.
bool OverlaysCover(const Runtime& runtime, const AdOverlay& ads);

}  // namespace trainsim::desktop
