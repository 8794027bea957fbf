// The desktop backend: the SDL2 window and its devices, the OpenGL picture of every frame with the
// native dialogs and sandbox ads drawn over it, FFmpeg splash movies, the SDL2 sound device, web
// links through xdg-open, and screenshots.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Backend.h"
#include "platform/desktop/RedrawPlanner.h"
#include "platform/desktop/gl/Renderer.h"
#include "platform/desktop/gl/Screenshot.h"
#include "platform/desktop/overlays/AdOverlay.h"
#include "platform/desktop/overlays/DialogOverlay.h"
#include "platform/desktop/overlays/HelpOverlay.h"
#include "platform/desktop/window/Bindings.h"
#include "platform/desktop/window/ScreenshotNote.h"
#include "platform/desktop/window/Window.h"

namespace trainsim {
class Runtime;
}

namespace trainsim::desktop {

class ControllerInput;
class SdlAudioDevice;
struct ControllerCommand;

struct DesktopOptions {
    WindowOptions window;
    std::filesystem::path font = kDefaultFont;
    // Live play: the player's devices reach the game and movies run at their own pace. Scripted
    // runs keep the window answering only and show every movie picture at once.
    bool live = true;
    // The game is heard through the sound device (live play); otherwise it stays on game time.
    bool sound = false;
    std::optional<double> screenshotAtSeconds;  ///< game time
    std::filesystem::path screenshotFile;
    // The player's controls file (controls.json in the data folder); empty: the defaults, and
    // nothing is written.
    std::filesystem::path controlsFile;
    // The window's size, place and full screen from the last run (window.json in the data
    // folder), written back by SaveWindowState(); empty: neither read nor written.
    std::filesystem::path windowStateFile;
    bool windowSizeFromState = true;  ///< false: the size asked for (--window) wins
    // Where F12 puts its screenshots; empty: trainsim/ in the player's pictures folder.
    std::filesystem::path screenshotFolder;
    // Live play: while nothing drawn changes (see PictureState.h), no new picture is drawn or
    // shown; the game's frames still run as before.
    bool restWhenStill = false;
};

class DesktopBackend : public Backend, public std::enable_shared_from_this<DesktopBackend> {
public:
    // Fails when the window or the renderer cannot be made.
    static Result<std::shared_ptr<DesktopBackend>> Open(Runtime& runtime,
                                                        const DesktopOptions& options);
    ~DesktopBackend() override;
    DesktopBackend(const DesktopBackend&) = delete;
    DesktopBackend& operator=(const DesktopBackend&) = delete;

    void PumpEvents() override;
    // Draws the frame, takes a due screenshot and shows it.
    void Present() override;
    bool CloseRequested() const override { return closeRequested_; }
    void OpenUrl(const std::string& address) override;
    std::unique_ptr<MoviePlayer> CreateMoviePlayer() override;
    void StartAudio(AudioMixer& mixer) override;
    void StopAudio() override;
    bool OverlayCovers() const override;
    // Draws the current state and writes it as PNG.
    Result<void> Screenshot(const std::filesystem::path& file) override;

    // Draws the current state, overlays included, and reads it back.
    Picture Capture();
    // Writes the window's state to the options' file; a failure is a warning in the log.
    void SaveWindowState();
    const ScreenshotNote& screenshotNote() const { return note_; }

    std::uint64_t framesPresented() const { return frames_; }
    // Frames whose picture was the one already on screen, so none was drawn.
    std::uint64_t framesRested() const { return rested_; }
    // Frames drawn only where their lively UI objects lie, over the kept picture.
    std::uint64_t framesPatched() const { return patched_; }
    const Bindings& bindings() const { return bindings_; }
    bool helpShown() const { return help_.shown(); }
    Window& window() { return *window_; }
    Renderer& renderer() { return *renderer_; }

private:
    DesktopBackend() = default;
    void HandlePointer(const SDL_Event& event);
    void HandleKey(const SDL_KeyboardEvent& key, const KeyBinding& binding);
    void HandleController(const ControllerCommand& command);
    void Press(std::string_view action);
    void Back();
    void Draw(glm::ivec2 size,
              std::optional<std::span<const GameObject* const>> keepFor = std::nullopt);
    std::function<void(UiRenderer&)> OverlayDrawing();
    // Paces a frame that swapped nothing as a swap with vsync would have.
    void WaitWithoutSwap();
    // The backend's own part of the picture, for the planner.
    std::uint64_t OverlaysShown() const;
    void TakePlayersScreenshot(glm::ivec2 size);
    glm::vec2 ToCanvas(glm::vec2 windowPoint) const;

    Runtime* runtime_ = nullptr;  ///< outlives the backend
    DesktopOptions options_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<ControllerInput> controller_;
    std::unique_ptr<SdlAudioDevice> audio_;
    Bindings bindings_;
    DialogOverlay dialogs_;
    AdOverlay ads_;
    HelpOverlay help_;
    ScreenshotNote note_;
    bool screenshotWanted_ = false;  ///< F12 since the last picture
    bool closeRequested_ = false;
    bool screenshotTaken_ = false;
    std::uint64_t frames_ = 0;
    std::uint64_t rested_ = 0;
    std::uint64_t patched_ = 0;
    RedrawPlanner planner_;
    bool redraw_ = true;  ///< the window was exposed or resized: its picture must be drawn anew
    bool backHoldsLast_ = false;  ///< no swap since the last picture: the back buffer holds it
    std::uint64_t lastPresentTicks_ = 0;  ///< SDL's milliseconds at the end of the last frame
};

}  // namespace trainsim::desktop
