#include "tests/platform/desktop/DisplaySync.h"

#include <gtest/gtest.h>

// Last: Xlib's macros (None, Bool) would break the headers above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace trainsim::desktop::testing {

void WaitForTheDisplay(DesktopBackend& backend) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(SDL_GetWindowFromID(backend.window().id()), &info))
        << SDL_GetError();
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
    // A round trip: the server answers only after the events it made before it.
    XSync(info.info.x11.display, False);
}

}  // namespace trainsim::desktop::testing
