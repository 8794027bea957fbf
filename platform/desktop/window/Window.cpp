// Opens the window and its GL context, and what the loop asks of them.
#include "platform/desktop/window/Window.h"

#include <epoxy/gl.h>

namespace trainsim::desktop {

Result<std::unique_ptr<Window>> Window::Open(const WindowOptions& options) {
    std::unique_ptr<Window> window(new Window());
    window->video_ = std::make_unique<SdlVideo>();
    if (!window->video_->ok()) {
        return Failure{std::string("the video system did not start: ") + SDL_GetError()};
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, options.msaaSamples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, options.msaaSamples);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window->window_.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                           SDL_WINDOWPOS_CENTERED, options.width, options.height,
                                           flags));
    if (!window->window_) {
        return Failure{std::string("the window did not open: ") + SDL_GetError()};
    }
    window->context_.reset(SDL_GL_CreateContext(window->window_.get()));
    if (!window->context_) {
        return Failure{std::string("no OpenGL 3.3 core context: ") + SDL_GetError()};
    }
    // Adaptive vsync first, then plain; without either the loop caps itself at 60.
    window->vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    return window;
}

Window::~Window() {
    context_.reset();
    window_.reset();
}

glm::ivec2 Window::DrawableSize() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window_.get(), &w, &h);
    return {w, h};
}

glm::ivec2 Window::WindowSize() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_.get(), &w, &h);
    return {w, h};
}

void Window::ToggleFullscreen() {
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_.get(),
                            fullscreen_ ? static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP) : 0u);
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_.get());
}

}  // namespace trainsim::desktop
