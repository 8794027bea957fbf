// Waiting for the X server, for the tests that count the pictures a window draws.
#pragma once

#include "platform/desktop/DesktopBackend.h"

namespace trainsim::desktop::testing {

// Returns once the X server has sent every event it made for the window so far (its first
// exposure, the pointer entering it), so that the next frame hears them all: on a busy machine
// they could otherwise come frames later and ask for a picture the test did not cause.
void WaitForTheDisplay(DesktopBackend& backend);

}  // namespace trainsim::desktop::testing
