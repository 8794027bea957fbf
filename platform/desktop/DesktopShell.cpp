// The shell's event handling, frame presentation and screenshots.
#include "platform/desktop/DesktopShell.h"

#include "platform/adnetworks/AdNetworks.h"
#include "platform/desktop/ControllerInput.h"
#include "platform/desktop/KeyBindings.h"
#include "platform/desktop/Screenshot.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/runtime/Runtime.h"

namespace trainsim::desktop {

// Builds the desktop shell around a runtime, then feeds it SDL events and shows its frames. A
// service registered with the runtime holds the shell weakly and, at each frame's end, has it pump
// events and then draw and swap. Pointer, key and controller events pass the full-screen ad and
// the dialog before they can reach the runtime's input or driving controls, and the renderer's
// callback draws these layers in the matching order. The runtime is held as a plain pointer, so it
// must outlive the shell.
std::shared_ptr<DesktopShell> DesktopShell::Open(Runtime& runtime, const ShellOptions& options,
                                                 std::string& error) {
    // The constructor is private, so std::make_shared could not call it; plain new inside this
    // static member can.
    std::shared_ptr<DesktopShell> shell(new DesktopShell());
    shell->runtime_ = &runtime;
    shell->options_ = options;
    // The renderer multisamples the scene in a target of its own, at the preset of each frame:
    // the window itself needs no samples, and the UI and the swap cost less without.
    WindowOptions window = options.window;
    shell->window_ = Window::Open(window, error);
    // With msaaSamples at 4, a failed first attempt is followed by one at 0; if it was 0 already,
    // the first failure is final.
    if (!shell->window_ && window.msaaSamples > 0) {
        // Some drivers offer no multisampled window: a plain one still plays.
        window.msaaSamples = 0;
        shell->window_ = Window::Open(window, error);
    }
    if (!shell->window_) {
        return nullptr;
    }
    // The window has to exist first, because the renderer's GL objects need its context. On
    // failure the local shared_ptr destroys the half-built shell, window included.
    shell->renderer_ = Renderer::Create(options.font, error);
    if (!shell->renderer_) {
        return nullptr;
    }
    shell->controller_ = std::make_unique<ControllerInput>();
    if (auto* networks = runtime.FindService<AdNetworks>()) {
        shell->ads_.Install(*networks);
    }
    // The callback captures a raw pointer because the shell owns the renderer that stores it. A
    // shared_ptr here would form a cycle and the shell would never be destroyed.
    DesktopShell* self = shell.get();
    // As on a phone: a native dialog sits over the banner, and a full-screen ad over both.
    shell->renderer_->overlay = [self](UiRenderer& ui) {
        // Services are looked up on each draw and may be null, in which case their layer is
        // skipped.
        auto* networks = self->runtime_->FindService<AdNetworks>();
        if (networks != nullptr) {
            self->ads_.DrawBanner(*networks, ui);
        }
        if (const auto* dialogs = self->runtime_->FindService<Dialogs>()) {
            self->dialogs_.Draw(*dialogs, ui);
        }
        if (networks != nullptr) {
            self->ads_.DrawFullScreen(ui);
        }
    };
    return shell;
}

// Defined here, where ControllerInput is a complete type, since the header only forward declares
// it and unique_ptr needs the full type to delete it. After a failed Open some of these pointers
// are still null, and resetting them does nothing.
DesktopShell::~DesktopShell() {
    // GL objects go while their context is still current.
    renderer_.reset();
    controller_.reset();
    window_.reset();
}

// Converts window coordinates to drawable pixels, then to canvas units. On a high-density display
// with an 800x600 window and a 1600x1200 drawable the ratio is 2, so point (100, 50) becomes (200,
// 100) before the canvas mapping. A window side of zero gives ratio 1, which avoids dividing by
// zero.
glm::vec2 DesktopShell::ToCanvas(glm::vec2 windowPoint) const {
    const glm::vec2 drawable(window_->DrawableSize());
    const glm::vec2 windowSize(window_->WindowSize());
    const glm::vec2 ratio =
        windowSize.x > 0 && windowSize.y > 0 ? drawable / windowSize : glm::vec2(1);
    return CanvasMapping::Fit(drawable).ToCanvas(windowPoint * ratio);
}

void DesktopShell::HandlePointer(const SDL_Event& event) {
    PointerEvent pointer;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL also reports touches as mouse events under SDL_TOUCH_MOUSEID. They are dropped
            // because the finger cases below handle the same touch, which would otherwise press
            // twice.
            if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID) {
                return;
            }
            pointer.kind = event.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::Down
                                                             : PointerEvent::Kind::Up;
            mouseDown_ = event.type == SDL_MOUSEBUTTONDOWN;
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
            // coordinates first: x 0.5 in an 800 wide window becomes 400.
            const glm::vec2 size(window_->WindowSize());
            pointer.position = ToCanvas(glm::vec2(event.tfinger.x, event.tfinger.y) * size);
            // Touch pointers are numbered after the mouse's.
            pointer.pointer = 1 + static_cast<int>(event.tfinger.fingerId % 16);
            break;
        }
        default:
            return;
    }
    // From the top down: a full-screen ad takes every press; an open dialog is modal, so the
    // pointer answers it; the banner takes the presses on its strip; the game has the rest.
    auto* networks = runtime_->FindService<AdNetworks>();
    // Returns whether the ads took the event. It dereferences networks, so both callers test that
    // for null first.
    const auto ads = [&] {
        switch (pointer.kind) {
            case PointerEvent::Kind::Down:
                return ads_.PointerDown(*networks, pointer.position);
            case PointerEvent::Kind::Up:
                return ads_.PointerUp();
            case PointerEvent::Kind::Move:
                break;
        }
        return ads_.covering();
    };
    if (networks != nullptr && ads_.covering()) {
        ads();
        return;
    }
    // An open dialog swallows moves as well: they have no handler here, but the return still keeps
    // them from the game.
    if (auto* dialogs = runtime_->FindService<Dialogs>(); dialogs && dialogs->IsOpen()) {
        if (pointer.kind == PointerEvent::Kind::Down) {
            dialogs_.PointerDown(*dialogs, pointer.position);
        } else if (pointer.kind == PointerEvent::Kind::Up) {
            dialogs_.PointerUp(*dialogs, pointer.position);
        }
        return;
    }
    // No full-screen ad is covering at this point, so only a press or release can be claimed here;
    // moves over the banner go on to the game.
    if (networks != nullptr && ads()) {
        return;
    }
    runtime_->input().QueuePointer(pointer);
}

// The banner does not count, so driving input keeps working while it is on screen.
bool DesktopShell::OverlayUp() const {
    const auto* dialogs = runtime_->FindService<Dialogs>();
    return ads_.covering() || (dialogs != nullptr && dialogs->IsOpen());
}

// Each overlay's Back reports whether it used the request, and the first to do so ends the search,
// so one press never acts on two layers.
void DesktopShell::Back() {
    // The top overlay takes the back key: the ad, then the dialog, then the game.
    if (auto* networks = runtime_->FindService<AdNetworks>(); networks && ads_.Back(*networks)) {
        return;
    }
    if (auto* dialogs = runtime_->FindService<Dialogs>(); dialogs && dialogs_.Back(*dialogs)) {
        return;
    }
    runtime_->input().QueueBackKey();
}

void DesktopShell::HandleKey(const SDL_KeyboardEvent& key) {
    const auto command = CommandForKey(key.keysym.sym);
    if (!command) {
        return;
    }
    const bool down = key.type == SDL_KEYDOWN;
    if (command->kind == KeyCommand::Kind::Back) {
        // Acts on the first key-down only; auto-repeat from a held key would otherwise close a
        // dialog and then go back in the game too.
        if (down && key.repeat == 0) {
            Back();
        }
        return;
    }
    if (command->kind != KeyCommand::Kind::Drive || OverlayUp()) {
        return;
    }
    if (command->drive == DriveAction::Brake) {
        // The brake is on while the key is held.
        if (!down) {
            DrivingControls::SetBrake(*runtime_, 0.0f);
        } else if (key.repeat == 0) {
            DrivingControls::Apply(*runtime_, DriveAction::Brake);
        }
        return;
    }
    // Throttle keys also act on auto-repeat, so holding one keeps stepping the throttle. Other
    // actions run once per press, however long the key is held.
    const bool steady =
        command->drive == DriveAction::ThrottleUp || command->drive == DriveAction::ThrottleDown;
    if (down && (steady || key.repeat == 0)) {
        DrivingControls::Apply(*runtime_, command->drive);
    }
}

void DesktopShell::HandleController(const ControllerCommand& command) {
    // Back is handled before the overlay test because it is what dismisses an overlay; the driving
    // commands below are dropped while one is up. The Back case in the switch is therefore never
    // reached.
    if (command.kind == ControllerCommand::Kind::Back) {
        Back();
        return;
    }
    if (OverlayUp()) {
        return;
    }
    switch (command.kind) {
        case ControllerCommand::Kind::Drive:
            DrivingControls::Apply(*runtime_, command.drive);
            break;
        case ControllerCommand::Kind::Throttle:
            DrivingControls::SetThrottle(*runtime_, command.fraction);
            break;
        case ControllerCommand::Kind::Brake:
            DrivingControls::SetBrake(*runtime_, command.fraction);
            break;
        case ControllerCommand::Kind::Back:
            break;
    }
}

void DesktopShell::PumpEvents() {
    // An ad shown during this frame already covers the game from its first event on.
    if (auto* networks = runtime_->FindService<AdNetworks>()) {
        // Zero elapsed time is passed because Present hands over this frame's time; passing it
        // here too would count it twice.
        ads_.Update(*networks, 0.0);
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            closeRequested_ = true;
            continue;
        }
        // Losing focus and being minimized each suspend the runtime, but only in live play, so a
        // scripted run carries on in the background.
        if (event.type == SDL_WINDOWEVENT && options_.liveInput &&
            (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
             event.window.event == SDL_WINDOWEVENT_MINIMIZED)) {
            runtime_->Suspend();
            continue;
        }
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11) {
            window_->ToggleFullscreen();
            continue;
        }
        // Quit and F11 are handled above this test, so they work in scripted runs too; everything
        // below is player input.
        if (!options_.liveInput) {
            continue;
        }
        // The controller object sees each event first and may consume it; what it leaves is tried
        // as a controller command, then as a key, then as a pointer event.
        if (controller_->Track(event)) {
            continue;
        }
        if (const auto command = CommandForController(event)) {
            HandleController(*command);
            continue;
        }
        if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
            HandleKey(event.key);
            continue;
        }
        HandlePointer(event);
    }
}

void DesktopShell::Present() {
    if (auto* networks = runtime_->FindService<AdNetworks>()) {
        ads_.Update(*networks, runtime_->time().unscaledDeltaTime());
    }
    const glm::ivec2 size = window_->DrawableSize();
    renderer_->Draw(*runtime_, size);
    // Taken on the first frame at or past the requested time: with 2.0 asked for, a frame at 1.99
    // is passed over and one at 2.01 is used. The flag is set before writing, so a failed write is
    // logged once and not retried each frame. Reading must precede the swap, after which the back
    // buffer's contents are undefined.
    if (options_.screenshotAtSeconds && !screenshotTaken_ &&
        runtime_->time().time() >= *options_.screenshotAtSeconds) {
        screenshotTaken_ = true;
        std::string error;
        if (!WritePng(ReadFramebuffer(size), options_.screenshotFile, error)) {
            runtime_->log().Error("screenshot: " + error);
        }
    }
    window_->Swap();
    ++frames_;
}

// Draws afresh without swapping, so the window's visible picture and the frame count stay as they
// were, and ad time does not advance.
bool DesktopShell::Screenshot(const std::filesystem::path& file, std::string& error) {
    const glm::ivec2 size = window_->DrawableSize();
    renderer_->Draw(*runtime_, size);
    return WritePng(ReadFramebuffer(size), file, error);
}

namespace {

// The runtime's hook into the shell; it lets go quietly once the shell has gone.
class PresentService : public Service {
public:
    explicit PresentService(std::weak_ptr<DesktopShell> presented) : shell(std::move(presented)) {}
    void OnEndFrame() override {
        // The locked pointer keeps the shell alive through both calls. Events come first, so what
        // they change can show in the picture drawn right after.
        if (auto s = shell.lock()) {
            s->PumpEvents();
            s->Present();
        }
    }
    std::weak_ptr<DesktopShell> shell;
};

}  // namespace

void PresentEveryFrame(Runtime& runtime, const std::shared_ptr<DesktopShell>& shell) {
    // A second call redirects the existing service instead of adding another, so at most one shell
    // is presented per frame. Only a weak reference is stored: the caller must keep the shell
    // alive.
    if (auto* existing = runtime.FindService<PresentService>()) {
        existing->shell = shell;
        return;
    }
    runtime.AddService(std::make_unique<PresentService>(shell));
}

// Null both when no service was registered and when its shell has been destroyed. The returned
// pointer shares ownership, so holding on to it prolongs the shell's life.
std::shared_ptr<DesktopShell> ShellOf(Runtime& runtime) {
    auto* service = runtime.FindService<PresentService>();
    return service ? service->shell.lock() : nullptr;
}

}  // namespace trainsim::desktop
