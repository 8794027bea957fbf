// The desktop backend's frame: the devices read, the picture drawn, and the services it gives.
#include "platform/desktop/DesktopBackend.h"

#include <chrono>

#include "platform/adnetworks/AdNetworks.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioMixer.h"
#include "platform/desktop/UrlOpener.h"
#include "platform/desktop/media/MovieScreen.h"
#include "platform/desktop/media/SdlAudioDevice.h"
#include "platform/desktop/overlays/OverlayStack.h"
#include "platform/desktop/window/Bindings.h"
#include "platform/desktop/window/ControllerInput.h"
#include "platform/desktop/window/PicturesFolder.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/runtime/Assets.h"
#include "platform/runtime/Runtime.h"

namespace trainsim::desktop {

// The order matters: the window comes first because the renderer needs its GL context. Any failure
// returns early and frees what was built so far through the destructor, where resetting an empty
// pointer does nothing. The backend is held by a shared_ptr from the start, as CreateMoviePlayer
// relies on weak_from_this().
Result<std::shared_ptr<DesktopBackend>> DesktopBackend::Open(Runtime& runtime,
                                                             const DesktopOptions& options) {
    std::shared_ptr<DesktopBackend> backend(new DesktopBackend());
    backend->runtime_ = &runtime;
    backend->options_ = options;
    // The renderer multisamples the scene in a target of its own, at the preset of each frame:
    // the window itself needs no samples, and the UI and the swap cost less without.
    WindowOptions window = options.window;
    if (!options.windowStateFile.empty()) {
        std::vector<std::string> warnings;
        const WindowState saved = LoadWindowState(
            options.windowStateFile, {window.width, window.height, std::nullopt, false}, warnings);
        for (const std::string& warning : warnings) {
            runtime.log().Warning(warning);
        }
        // The saved size counts only when the options ask for it; the position and full screen are
        // taken over whenever a state file is named.
        if (options.windowSizeFromState) {
            window.width = saved.width;
            window.height = saved.height;
        }
        window.position = saved.position;
        window.fullscreen = saved.fullscreen;
    }
    Result<std::unique_ptr<Window>> opened = Window::Open(window);
    if (!opened && window.msaaSamples > 0) {
        // Some drivers offer no multisampled window: a plain one still plays.
        window.msaaSamples = 0;
        opened = Window::Open(window);
    }
    // After a second try the error reported is that of the plain window, not of the multisampled
    // one.
    if (!opened) {
        return Failure{opened.error()};
    }
    backend->window_ = std::move(opened).value();
    Result<std::unique_ptr<Renderer>> renderer = Renderer::Create(options.font);
    if (!renderer) {
        return Failure{renderer.error()};
    }
    backend->renderer_ = std::move(renderer).value();
    backend->controller_ = std::make_unique<ControllerInput>();
    backend->bindings_ = Bindings::Defaults();
    if (!options.controlsFile.empty()) {
        std::vector<std::string> warnings;
        backend->bindings_ = Bindings::Load(options.controlsFile, warnings);
        for (const std::string& warning : warnings) {
            runtime.log().Warning(warning);
        }
    }
    if (auto* networks = runtime.FindService<AdNetworks>()) {
        backend->ads_.Install(*networks);
    }
    // The callback lives in ads_, a member of the backend it calls. A shared_ptr captured here
    // would make the backend own itself and never be freed, so it holds a plain pointer.
    backend->ads_.onReport = [raw = backend.get()](const std::string& network, AdKind kind,
                                                   std::string_view event) {
        raw->Noted(
            {{"k", "ad"}, {"network", network}, {"kind", AdKindName(kind)}, {"event", event}});
    };
    return backend;
}

// The resets spell the order out, so it does not hang on the order the members are declared in.
DesktopBackend::~DesktopBackend() {
    // Sound stops first; GL objects go while their context is still current.
    audio_.reset();
    renderer_.reset();
    controller_.reset();
    window_.reset();
}

// Events come in window units, while the canvas is fitted to pixels, and the two differ on
// high-density screens. With a 1280x720 window over 2560x1440 pixels the ratio is 2, so the point
// (100, 50) becomes pixel (200, 100) before it is mapped. A window without a size uses a ratio of
// 1 and so avoids a division by zero.
glm::vec2 DesktopBackend::ToCanvas(glm::vec2 windowPoint) const {
    const glm::vec2 drawable(window_->DrawableSize());
    const glm::vec2 windowSize(window_->WindowSize());
    const glm::vec2 ratio =
        windowSize.x > 0 && windowSize.y > 0 ? drawable / windowSize : glm::vec2(1);
    return CanvasMapping::Fit(drawable).ToCanvas(windowPoint * ratio);
}

// Turns mouse and touch events into one kind of pointer event for RoutePointer. Whatever is not a
// pointer event returns before the routing, so PumpEvents can hand over anything it has left.
void DesktopBackend::HandlePointer(const SDL_Event& event) {
    PointerEvent pointer;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL also sends made-up mouse events for touches. They are dropped here and under
            // motion, or one touch would arrive twice: once as a mouse and once as a finger.
            if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID) {
                return;
            }
            pointer.kind = event.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::Down
                                                             : PointerEvent::Kind::Up;
            pointer.position =
                ToCanvas({static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) {
                return;
            }
            pointer.kind = PointerEvent::Kind::Move;
            pointer.position =
                ToCanvas({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            pointer.kind = event.type == SDL_FINGERDOWN ? PointerEvent::Kind::Down
                           : event.type == SDL_FINGERUP ? PointerEvent::Kind::Up
                                                        : PointerEvent::Kind::Move;
            // SDL gives finger positions as fractions of the window, so they are scaled to window
            // units first: 0.5 across a window 1280 wide is 640.
            const glm::vec2 size(window_->WindowSize());
            pointer.position = ToCanvas(glm::vec2(event.tfinger.x, event.tfinger.y) * size);
            // Touch pointers are numbered after the mouse's.
            pointer.pointer = 1 + static_cast<int>(event.tfinger.fingerId % 16);
            break;
        }
        default:
            return;
    }
    RoutePointer(*runtime_, ads_, dialogs_, pointer);
}

bool DesktopBackend::OverlayCovers() const {
    return OverlaysCover(*runtime_, ads_);
}

void DesktopBackend::Back() {
    // The top overlay takes the back key: the ad, then the dialog, then the game.
    if (auto* networks = runtime_->FindService<AdNetworks>(); networks && ads_.Back(*networks)) {
        return;
    }
    if (auto* dialogs = runtime_->FindService<Dialogs>(); dialogs && dialogs_.Back(*dialogs)) {
        return;
    }
    runtime_->input().QueueBackKey();
}

void DesktopBackend::Press(std::string_view action) {
    // Back is settled ahead of the overlay test below, since closing the overlay is its first use.
    // Behind that test it could never reach a dialog or an ad.
    if (action == action::kBack) {
        Back();
        return;
    }
    // The help is the window's own overlay; the game hears the action too.
    if (action == action::kHelp) {
        // The help opens and closes even while an overlay covers the game; just the game's own
        // press is held back then.
        help_.Toggle();
    }
    // Under a dialog or a full-screen ad the driving controls wait; a let-go still goes through,
    // so nothing stays held once the overlay has gone.
    if (!OverlayCovers()) {
        runtime_->input().QueuePress(action);
    }
}

void DesktopBackend::HandleKey(const SDL_KeyboardEvent& key, const KeyBinding& binding) {
    if (key.type == SDL_KEYUP) {
        runtime_->input().QueueRelease(binding.action);
        return;
    }
    // The system repeats a held key as further key-down events. Those count only for bindings that
    // ask for repeats; the first press always counts.
    if (key.repeat == 0 || binding.repeats) {
        Press(binding.action);
    }
}

void DesktopBackend::HandleController(const ControllerCommand& command) {
    switch (command.kind) {
        case ControllerCommand::Kind::Press:
            Press(command.name);
            break;
        case ControllerCommand::Kind::Release:
            runtime_->input().QueueRelease(command.name);
            break;
        case ControllerCommand::Kind::Axis:
            // An axis value that comes while an overlay covers the game is dropped, not kept for
            // later.
            if (!OverlayCovers()) {
                runtime_->input().QueueAxis(command.name, command.value);
            }
            break;
    }
}

// Each event runs down a chain of tests, and a `continue` marks it as used up. Window events are
// the exception: several tests may act on the same one, so they fall through. The order decides
// who wins: window keys come before the controller, the controller before key bindings, and
// pointers take what remains.
void DesktopBackend::PumpEvents() {
    // An ad shown during the last frame already covers the game from its first event on.
    if (auto* networks = runtime_->FindService<AdNetworks>()) {
        // No time is passed here. Present hands over the frame's time, so the ad's seconds are not
        // counted twice.
        ads_.Update(*networks, 0.0);
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            // Only a flag is set, and the rest of the queue is still read.
            closeRequested_ = true;
            continue;
        }
        if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                              event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                              event.window.event == SDL_WINDOWEVENT_RESTORED ||
                                              event.window.event == SDL_WINDOWEVENT_SHOWN)) {
            // The picture on screen may be gone or have the wrong size, so Present must not rest
            // on it. The flag stays set until a frame is really drawn.
            redraw_ = true;
        }
        // As a phone suspends an app it leaves: no game time passes until the window is back.
        if (event.type == SDL_WINDOWEVENT && options_.live &&
            (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
             event.window.event == SDL_WINDOWEVENT_MINIMIZED)) {
            // Losing the focus and being minimised can both come from one action of the player, so
            // Suspend may be called more than once before a Resume.
            Noted({{"k", "suspend"}});
            runtime_->Suspend();
        }
        if (event.type == SDL_WINDOWEVENT && options_.live &&
            (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
             event.window.event == SDL_WINDOWEVENT_RESTORED)) {
            Noted({{"k", "resume"}});
            runtime_->Resume();
        }
        if (event.type == SDL_WINDOWEVENT) {
            window_->Track(event.window);
        }
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11) {
            window_->ToggleFullscreen();
            continue;
        }
        // A run that is not live takes no input for the game. Quitting, window events and F11 are
        // handled above this line and still work.
        if (!options_.live) {
            continue;
        }
        // The player's screenshot is the window's own, like full screen: the game never hears it.
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F12) {
            // A held key asks once, and the `||` keeps a request made earlier in the same pump.
            // However many presses come before the next drawn frame, they make one picture.
            screenshotWanted_ = screenshotWanted_ || event.key.repeat == 0;
            continue;
        }
        if (controller_->Track(event)) {
            continue;
        }
        if (const auto command = CommandForController(event, bindings_)) {
            HandleController(*command);
            continue;
        }
        if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
            // A key bound to an empty action does nothing, like a key without a binding. Either
            // way the event ends here.
            if (const auto binding = bindings_.ForKey(event.key.keysym.sym);
                binding && !binding->action.empty()) {
                HandleKey(event.key, *binding);
            }
            continue;
        }
        HandlePointer(event);
    }
}

// Present passes the planner's lively objects as `keepFor` when its plan says to keep; Capture
// leaves it out and gets a plain full picture.
void DesktopBackend::Draw(glm::ivec2 size,
                          std::optional<std::span<const GameObject* const>> keepFor) {
    renderer_->Draw(*runtime_, size, OverlayDrawing(), keepFor);
}

// The services are looked up at each drawing, not when the function is made. It holds `this`, so
// it must not outlive the backend. Later calls paint over earlier ones, which puts the note on top
// even of a full-screen ad.
std::function<void(UiRenderer&)> DesktopBackend::OverlayDrawing() {
    // As on a phone: a native dialog sits over the banner and the help, and a full-screen ad
    // over all of them.
    return [this](UiRenderer& ui) {
        auto* networks = runtime_->FindService<AdNetworks>();
        if (networks != nullptr) {
            ads_.DrawBanner(*networks, ui);
        }
        help_.Draw(bindings_, ui);
        if (const auto* dialogs = runtime_->FindService<Dialogs>()) {
            dialogs_.Draw(*dialogs, ui);
        }
        if (networks != nullptr) {
            ads_.DrawFullScreen(ui);
        }
        note_.Draw(ui);
    };
}

void DesktopBackend::TakePlayersScreenshot(glm::ivec2 size) {
    // Cleared before anything can fail, so a picture that cannot be saved is not tried again every
    // frame.
    screenshotWanted_ = false;
    const std::filesystem::path folder = options_.screenshotFolder.empty()
                                             ? ScreenshotFolder(UserFoldersFromEnvironment())
                                             : options_.screenshotFolder;
    std::error_code ec;
    // With an error code the call does not throw. A folder that could not be made shows up as a
    // failed write below, and the player is told there.
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path file = NewScreenshotFile(folder, std::chrono::system_clock::now());
    // The picture just drawn, before the note about it joins the next one.
    const Result<void> written = WritePng(ReadFramebuffer(size), file);
    if (written) {
        runtime_->log().Info("screenshot saved to " + file.string());
        note_.Show("Screenshot saved to " + file.string());
    } else {
        runtime_->log().Warning("screenshot: " + written.error());
        note_.Show("The screenshot could not be saved: " + written.error());
    }
}

void DesktopBackend::SaveWindowState() {
    if (options_.windowStateFile.empty()) {
        return;
    }
    // The `desktop::` is needed: inside the class the bare name finds this method, not the free
    // function that writes the file.
    if (const Result<void> saved =
            desktop::SaveWindowState(options_.windowStateFile, window_->State());
        !saved) {
        runtime_->log().Warning(options_.windowStateFile.filename().string() +
                                ": the window's state could not be saved: " + saved.error());
    }
}

// One bit for each overlay, so any mix has its own number: banner and note together give 1 + 4 =
// 5. A full-screen ad needs no bit, because Present forces a redraw while one covers the screen.
std::uint64_t DesktopBackend::OverlaysShown() const {
    auto* networks = runtime_->FindService<AdNetworks>();
    return (networks != nullptr && networks->sandboxAdMob().BannerVisible() ? 1u : 0u) |
           (help_.shown() ? 2u : 0u) | (note_.shown() ? 4u : 0u);
}

void DesktopBackend::WaitWithoutSwap() {
    // No swap to wait on: with vsync the frame waits here instead, for its sixtieth of a second
    // or the next event, whichever comes first.
    if (window_->vsync()) {
        // If the last present was at 1000 ms, the next is due at 1016; at 1005 the wait is at most
        // 11 ms, and from 1016 on there is none. Given a null event, SDL leaves the one that woke
        // it in the queue for PumpEvents.
        const std::uint64_t due = lastPresentTicks_ + 16;
        const std::uint64_t now = SDL_GetTicks64();
        if (due > now) {
            SDL_WaitEventTimeout(nullptr, static_cast<int>(due - now));
        }
    }
    lastPresentTicks_ = SDL_GetTicks64();
}

// A frame ends in one of three ways: it rests and shows nothing new, it patches the damaged part,
// or it draws everything. Overlays are brought up to date first, since the planner's choice
// depends on what they show.
void DesktopBackend::Present() {
    if (auto* networks = runtime_->FindService<AdNetworks>()) {
        ads_.Update(*networks, runtime_->time().unscaledDeltaTime());
    }
    note_.Update(runtime_->time().unscaledDeltaTime());
    const glm::ivec2 size = window_->DrawableSize();
    RedrawPlanner::Plan plan;
    // A run with a timed screenshot never asks the planner, before or after the picture is taken,
    // and keeps the plan's default.
    if (options_.restWhenStill && !options_.screenshotAtSeconds) {
        const auto* assets = runtime_->FindService<Assets>();
        // A full-screen ad counts its seconds on screen.
        plan = planner_.Choose(*runtime_, assets ? &assets->types() : nullptr, OverlaysShown(),
                               size, redraw_ || screenshotWanted_ || ads_.covering(),
                               [this, size](std::span<const GameObject* const> roots) {
                                   return renderer_->UiBounds(*runtime_, size, roots);
                               });
    }
    if (plan.redraw == RedrawPlanner::Redraw::Rest) {
        ++rested_;
        WaitWithoutSwap();
        return;
    }
    // Cleared only now that a drawing is certain; the resting path above returns without touching
    // it.
    redraw_ = false;
    // Stamped before the drawing, so a wait after a partial show counts the drawing time: 5 ms
    // spent drawing leaves about 11 to wait.
    lastPresentTicks_ = SDL_GetTicks64();
    const bool patched = plan.redraw == RedrawPlanner::Redraw::Patch &&
                         renderer_->Patch(*runtime_, size, OverlayDrawing(), planner_.lively(),
                                          plan.damage, backHoldsLast_);
    if (patched) {
        ++patched_;
    } else {
        // The renderer may turn a patch down. The planner is then told, and the whole picture is
        // drawn instead, so the frame is never left without one.
        if (plan.redraw == RedrawPlanner::Redraw::Patch) {
            planner_.PatchFailed();
        }
        Draw(size, plan.keep ? std::optional(planner_.lively()) : std::nullopt);
    }
    // Both screenshots read the framebuffer, so they must come after the drawing and before the
    // swap, which may leave the back buffer with other contents.
    if (screenshotWanted_) {
        TakePlayersScreenshot(size);
    }
    if (options_.screenshotAtSeconds && !screenshotTaken_ &&
        runtime_->time().time() >= *options_.screenshotAtSeconds) {
        // Set before the write, so a failure is logged once and not on every later frame. The
        // picture is of the first drawn frame at or past the mark: for 2.0 s, with frames at 1.99
        // and 2.01, it is the second.
        screenshotTaken_ = true;
        if (const Result<void> written = WritePng(ReadFramebuffer(size), options_.screenshotFile);
            !written) {
            runtime_->log().Error("screenshot: " + written.error());
        }
    }
    ++frames_;
    // A patch shows just its own pixels where the window system can, and the back buffer goes
    // on holding the picture on screen.
    const PixelRect& d = plan.damage;
    // The rectangle's y is turned over, since ShowPart counts from the opposite edge. On a picture
    // 1080 high, damage from 200 to 300 starts at 1080 - 300 = 780 and is 100 high.
    if (patched &&
        window_->ShowPart(d.min.x, size.y - d.max.y, d.max.x - d.min.x, d.max.y - d.min.y)) {
        backHoldsLast_ = true;
        WaitWithoutSwap();
        return;
    }
    // After a swap the back buffer can no longer be counted on to hold the last picture, and the
    // next Patch is told so.
    backHoldsLast_ = false;
    window_->Swap();
}

// Draws the scene afresh instead of reading what is on screen, so it also works after a rested
// frame. Nothing is swapped, and frames_ does not count it.
Picture DesktopBackend::Capture() {
    const glm::ivec2 size = window_->DrawableSize();
    Draw(size);
    return ReadFramebuffer(size);
}

Result<void> DesktopBackend::Screenshot(const std::filesystem::path& file) {
    return WritePng(Capture(), file);
}

void DesktopBackend::OpenUrl(const std::string& address) {
    if (!OpenInBrowser(address)) {
        runtime_->log().Warning("could not start xdg-open for " + address);
    }
}

std::unique_ptr<MoviePlayer> DesktopBackend::CreateMoviePlayer() {
    // The player gets a weak pointer, so a movie that is still around does not keep the window and
    // its GL context alive.
    return std::make_unique<DesktopMoviePlayer>(weak_from_this(), options_.live);
}

// A second call while a device is open does nothing. A failed open leaves audio_ empty, so a later
// call tries again.
void DesktopBackend::StartAudio(AudioMixer& mixer) {
    // Sound where there is a device; silent otherwise, as the game runs the same either way.
    if (!options_.sound || audio_) {
        return;
    }
    Result<std::unique_ptr<SdlAudioDevice>> device = SdlAudioDevice::Open(mixer);
    if (!device) {
        runtime_->log().Info("no sound device: " + device.error());
        return;
    }
    audio_ = std::move(device).value();
    // Clips are prepared only once a device has opened; a silent run skips that work.
    if (const auto* assets = runtime_->FindService<Assets>()) {
        PrepareAudioClips(*assets, mixer);
    }
}

// Frees the device and leaves audio_ empty, so StartAudio can open one again.
void DesktopBackend::StopAudio() {
    audio_.reset();
}

}  // namespace trainsim::desktop
