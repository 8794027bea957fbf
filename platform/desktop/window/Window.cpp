// Opens the window and its GL context, and what the loop asks of them.
#include "platform/desktop/window/Window.h"

#include "platform/desktop/window/RasterThreads.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

namespace trainsim::desktop {

// Each early return destroys the half-built window, which releases whatever was already made.
Result<std::unique_ptr<Window>> Window::Open(const WindowOptions& options) {
    std::unique_ptr<Window> window(new Window());
    ChooseRasterThreads();
    window->video_ = std::make_unique<SdlVideo>();
    if (!window->video_->ok()) {
        return Failure{std::string("the video system did not start: ") + SDL_GetError()};
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, options.msaaSamples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, options.msaaSamples);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    std::optional<glm::ivec2> place;
    if (options.position) {
        // The display count is negative on an error; it becomes 0 here, and with no displays no
        // position is reachable, so the window opens centred.
        std::vector<SDL_Rect> displays(std::max(SDL_GetNumVideoDisplays(), 0));
        for (std::size_t i = 0; i < displays.size(); ++i) {
            SDL_GetDisplayBounds(static_cast<int>(i), &displays[i]);
        }
        if (Reachable(*options.position, {options.width, options.height}, displays)) {
            place = options.position;
        }
    }
    // The single value fills both x and y, which asks SDL to centre the window in each direction.
    const glm::ivec2 at = place.value_or(glm::ivec2(static_cast<int>(SDL_WINDOWPOS_CENTERED)));
    window->window_.reset(
        SDL_CreateWindow(options.title.c_str(), at.x, at.y, options.width, options.height, flags));
    if (!window->window_) {
        return Failure{std::string("the window did not open: ") + SDL_GetError()};
    }
    // The windowed size and place are noted before full screen is entered, because Track() ignores
    // events from then on. The place noted is the checked one, so a position no display shows is
    // not saved again.
    window->windowed_.width = options.width;
    window->windowed_.height = options.height;
    window->windowed_.position = place;
    if (options.fullscreen) {
        window->ToggleFullscreen();
    }
    window->context_.reset(SDL_GL_CreateContext(window->window_.get()));
    if (!window->context_) {
        return Failure{std::string("no OpenGL 3.3 core context: ") + SDL_GetError()};
    }
    // Adaptive vsync first, then plain; without either the loop caps itself at 60.
    window->vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    // This has to follow the context's creation: SDL makes the new context current, and
    // PartShower::For() takes the current GLX drawable.
    window->partShower_ = PartShower::For(window->window_.get());
    return window;
}

// What depends on the window goes before it: first the part shower, which holds its drawable, then
// the context. video_ is destroyed after this body, so SDL's video subsystem outlasts all three.
Window::~Window() {
    partShower_.reset();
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

// The desktop kind of full screen covers the display at its present resolution instead of changing
// the video mode.
void Window::ToggleFullscreen() {
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_.get(),
                            fullscreen_ ? static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP) : 0u);
}

// Moves and resizes while full screen would overwrite the windowed place and size that State() has
// to return, so they are dropped, as are events of other windows.
void Window::Track(const SDL_WindowEvent& event) {
    if (fullscreen_ || event.windowID != id()) {
        return;
    }
    if (event.event == SDL_WINDOWEVENT_MOVED) {
        windowed_.position = glm::ivec2(event.data1, event.data2);
    } else if (event.event == SDL_WINDOWEVENT_RESIZED) {
        windowed_.width = event.data1;
        windowed_.height = event.data2;
    }
}

// windowed_ holds just the size and place; its own full-screen flag is not kept up to date, so the
// copy gets the live one.
WindowState Window::State() const {
    WindowState state = windowed_;
    state.fullscreen = fullscreen_;
    return state;
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_.get());
}

// On false the back buffer has not been shown at all, and the caller still has to bring its
// picture to the screen, for instance with Swap().
bool Window::ShowPart(int x, int y, int width, int height) {
    if (!partShower_) {
        return false;
    }
    partShower_->Show(x, y, width, height);
    return true;
}

}  // namespace trainsim::desktop
