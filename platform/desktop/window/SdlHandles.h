// Owning handles for the SDL objects the desktop game holds: the window and its GL context.
#pragma once

#include <memory>

#include <SDL.h>

namespace trainsim::desktop {

struct SdlWindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
using SdlWindowPtr = std::unique_ptr<SDL_Window, SdlWindowDeleter>;

// SDL_GLContext is a plain pointer to an opaque struct; hold what it points to.
struct SdlGlContextDeleter {
    void operator()(void* context) const { SDL_GL_DeleteContext(context); }
};
using SdlGlContextPtr = std::unique_ptr<void, SdlGlContextDeleter>;

// SDL's video subsystem for as long as the window needs it.
class SdlVideo {
public:
    SdlVideo() : ok_(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) == 0) {}
    ~SdlVideo() {
        if (ok_) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        }
    }
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_;
};

}  // namespace trainsim::desktop
