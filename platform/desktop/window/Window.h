// The game's window: an SDL2 window with an OpenGL 3.3 core context, vsync where the driver
// offers it, and full screen on request.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "platform/desktop/window/PartShower.h"
#include "platform/desktop/window/SdlHandles.h"
#include "platform/desktop/window/WindowState.h"
#include "platform/runtime/Result.h"

namespace trainsim::desktop {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    std::string title = "Train Sim";
    bool hidden = false;  ///< benches and tests that only read pixels back
    int msaaSamples = 0;  ///< multisampling of the default framebuffer
    // Where the player left it; a place no display shows any more opens centred.
    std::optional<glm::ivec2> position;
    bool fullscreen = false;
};

class Window {
public:
    // Fails when there is no display or no GL 3.3 driver.
    static Result<std::unique_ptr<Window>> Open(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The drawable size in pixels (can differ from the window size on high-DPI screens).
    glm::ivec2 DrawableSize() const;
    glm::ivec2 WindowSize() const;
    void ToggleFullscreen();
    bool fullscreen() const { return fullscreen_; }
    // Follows the player's moves and resizes of the window, so that State() has the windowed
    // place and size even while it is full screen.
    void Track(const SDL_WindowEvent& event);
    // What window.json keeps of it.
    WindowState State() const;
    void Swap();
    // Shows only this rectangle of the back buffer (GL's window pixels, from the bottom left),
    // which keeps all it holds. False, showing nothing, where the window system cannot.
    bool ShowPart(int x, int y, int width, int height);
    bool showsParts() const { return partShower_ != nullptr; }
    // True when swapping waits for the display; otherwise the loop caps its own rate.
    bool vsync() const { return vsync_; }
    std::uint32_t id() const { return SDL_GetWindowID(window_.get()); }

private:
    Window() = default;

    std::unique_ptr<SdlVideo> video_;
    SdlWindowPtr window_;
    SdlGlContextPtr context_;
    std::unique_ptr<PartShower> partShower_;  ///< of the context's window, none where not offered
    bool vsync_ = false;
    bool fullscreen_ = false;
    WindowState windowed_;
};

}  // namespace trainsim::desktop
