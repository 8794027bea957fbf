// Shows one rectangle of the back buffer on the window, leaving the rest of the window and the
// back buffer as they are: a pulsing button then costs its own pixels, not the window's. X11 with
// GLX_MESA_copy_sub_buffer only (Mesa's drivers, the software renderer among them).
#pragma once

#include <memory>

struct SDL_Window;

namespace trainsim::desktop {

class PartShower {
public:
    // None where the window system cannot.
    static std::unique_ptr<PartShower> For(SDL_Window* window);
    virtual ~PartShower() = default;
    // In GL's window pixels: from the bottom left.
    virtual void Show(int x, int y, int width, int height) = 0;
};

}  // namespace trainsim::desktop
