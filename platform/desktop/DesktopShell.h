// The desktop game around the runtime: its window, the picture of every frame, the player's
// mouse, touch, keyboard and controller, and screenshots.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/desktop/AdOverlay.h"
#include "platform/desktop/DialogOverlay.h"
#include "platform/desktop/Renderer.h"
#include "platform/desktop/Window.h"

namespace trainsim {
class Runtime;
}

namespace trainsim::desktop {

class ControllerInput;
struct ControllerCommand;

struct ShellOptions {
    WindowOptions window;
    std::filesystem::path font = kDefaultFont;
    // The player's input reaches the game; scripted runs keep the window responsive only.
    bool liveInput = true;
    std::optional<double> screenshotAtSeconds;  ///< game time
    std::filesystem::path screenshotFile;
};

class DesktopShell {
public:
    // Null with `error` set when the window or the renderer cannot be made.
    static std::shared_ptr<DesktopShell> Open(Runtime& runtime, const ShellOptions& options,
                                              std::string& error);
    ~DesktopShell();
    DesktopShell(const DesktopShell&) = delete;
    DesktopShell& operator=(const DesktopShell&) = delete;

    // Handles what the window reports; in live play it becomes the game's input.
    void PumpEvents();
    // Draws the frame, takes a due screenshot and shows it.
    void Present();
    // Draws the current state and writes it as PNG.
    bool Screenshot(const std::filesystem::path& file, std::string& error);

    bool closeRequested() const { return closeRequested_; }
    std::uint64_t framesPresented() const { return frames_; }
    Window& window() { return *window_; }
    Renderer& renderer() { return *renderer_; }

private:
    DesktopShell() = default;
    void HandlePointer(const SDL_Event& event);
    void HandleKey(const SDL_KeyboardEvent& key);
    void HandleController(const ControllerCommand& command);
    // A full-screen ad or a dialog is up: the driving keys and the controller wait.
    bool OverlayUp() const;
    void Back();
    glm::vec2 ToCanvas(glm::vec2 windowPoint) const;

    Runtime* runtime_ = nullptr;  ///< outlives the shell
    ShellOptions options_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<ControllerInput> controller_;
    DialogOverlay dialogs_;
    AdOverlay ads_;
    bool closeRequested_ = false;
    bool screenshotTaken_ = false;
    bool mouseDown_ = false;
    std::uint64_t frames_ = 0;
};

// Presents a frame at the end of every runtime frame while the shell lives, in live play and in
// scripted runs alike.
void PresentEveryFrame(Runtime& runtime, const std::shared_ptr<DesktopShell>& shell);
// The shell presenting the runtime's frames, if any.
std::shared_ptr<DesktopShell> ShellOf(Runtime& runtime);

}  // namespace trainsim::desktop
