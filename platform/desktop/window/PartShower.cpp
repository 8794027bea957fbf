// GLX's copy of a sub-rectangle, reached through epoxy. Apart from the unity build: Xlib's
// macros (None, Bool, Status) would leak into the files around it.
#include "platform/desktop/window/PartShower.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <epoxy/glx.h>

namespace trainsim::desktop {

namespace {

class GlxPartShower final : public PartShower {
public:
    GlxPartShower(Display* display, GLXDrawable drawable)
        : display_(display), drawable_(drawable) {}
    void Show(int x, int y, int width, int height) override {
        glXCopySubBufferMESA(display_, drawable_, x, y, width, height);
    }

private:
    Display* display_;
    GLXDrawable drawable_;
};

}  // namespace

std::unique_ptr<PartShower> PartShower::For(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11) {
        return nullptr;
    }
    Display* display = info.info.x11.display;
    // The context SDL made current for this window draws into the window itself.
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (display == nullptr || drawable == 0 ||
        !epoxy_has_glx_extension(display, DefaultScreen(display), "GLX_MESA_copy_sub_buffer")) {
        return nullptr;
    }
    return std::make_unique<GlxPartShower>(display, drawable);
#else
    (void)window;
    return nullptr;
#endif
}

}  // namespace trainsim::desktop
