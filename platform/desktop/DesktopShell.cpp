// The shell's event handling, frame presentation and screenshots.
#include "platform/desktop/DesktopShell.h"

#include "platform/adnetworks/AdNetworks.h"
#include "platform/desktop/ControllerInput.h"
#include "platform/desktop/KeyBindings.h"
#include "platform/desktop/Screenshot.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/runtime/Runtime.h"

namespace trainsim::desktop {

std::shared_ptr<DesktopShell> DesktopShell::Open(Runtime& runtime, const ShellOptions& options,
                                                 std::string& error) {
    std::shared_ptr<DesktopShell> shell(new DesktopShell());
    shell->runtime_ = &runtime;
    shell->options_ = options;
    WindowOptions window = options.window;
    window.msaaSamples = QualityForPreset(runtime.application().QualityLevel()).msaaSamples;
    shell->window_ = Window::Open(window, error);
    if (!shell->window_ && window.msaaSamples > 0) {
        // Some drivers offer no multisampled window: a plain one still plays.
        window.msaaSamples = 0;
        shell->window_ = Window::Open(window, error);
    }
    if (!shell->window_) {
        return nullptr;
    }
    shell->renderer_ = Renderer::Create(options.font, error);
    if (!shell->renderer_) {
        return nullptr;
    }
    shell->controller_ = std::make_unique<ControllerInput>();
    if (auto* networks = runtime.FindService<AdNetworks>()) {
        shell->ads_.Install(*networks);
    }
    DesktopShell* self = shell.get();
    shell->renderer_->overlay = [self](UiRenderer& ui) {
        if (auto* networks = self->runtime_->FindService<AdNetworks>()) {
            self->ads_.Draw(*networks, ui, Now());
        }
        if (const auto* dialogs = self->runtime_->FindService<Dialogs>()) {
            self->dialogs_.Draw(*dialogs, ui);
        }
    };
    return shell;
}

DesktopShell::~DesktopShell() {
    // GL objects go while their context is still current.
    renderer_.reset();
    controller_.reset();
    window_.reset();
}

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
            const glm::vec2 size(window_->WindowSize());
            pointer.position = ToCanvas(glm::vec2(event.tfinger.x, event.tfinger.y) * size);
            // Touch pointers are numbered after the mouse's.
            pointer.pointer = 1 + static_cast<int>(event.tfinger.fingerId % 16);
            break;
        }
        default:
            return;
    }
    // A full-screen ad takes every press; only its close button does anything.
    if (auto* networks = runtime_->FindService<AdNetworks>(); networks && ads_.covering()) {
        if (pointer.kind == PointerEvent::Kind::Down) {
            ads_.PointerDown(*networks, pointer.position);
        }
        return;
    }
    // An open dialog is modal: the pointer answers it and the game sees nothing.
    if (auto* dialogs = runtime_->FindService<Dialogs>(); dialogs && dialogs->IsOpen()) {
        if (pointer.kind == PointerEvent::Kind::Down) {
            dialogs_.PointerDown(*dialogs, pointer.position);
        } else if (pointer.kind == PointerEvent::Kind::Up) {
            dialogs_.PointerUp(*dialogs, pointer.position);
        }
        return;
    }
    runtime_->input().QueuePointer(pointer);
}

void DesktopShell::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            closeRequested_ = true;
            continue;
        }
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
        if (!options_.liveInput) {
            continue;
        }
        if (controller_->Handle(event, *runtime_)) {
            continue;
        }
        if (event.type == SDL_KEYDOWN) {
            const auto command = CommandForKey(event.key.keysym.sym);
            if (!command) {
                continue;
            }
            if (command->kind == KeyCommand::Kind::Back && event.key.repeat == 0) {
                auto* dialogs = runtime_->FindService<Dialogs>();
                if (dialogs == nullptr || !dialogs_.Back(*dialogs)) {
                    runtime_->input().QueueBackKey();
                }
            } else if (command->kind == KeyCommand::Kind::Drive) {
                const bool steady = command->drive == DriveAction::ThrottleUp ||
                                    command->drive == DriveAction::ThrottleDown;
                if (steady || event.key.repeat == 0) {
                    DrivingControls::Apply(*runtime_, command->drive);
                }
            }
            continue;
        }
        HandlePointer(event);
    }
}

double DesktopShell::Now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void DesktopShell::Present() {
    if (auto* networks = runtime_->FindService<AdNetworks>()) {
        ads_.Update(*networks, Now());
    }
    const glm::ivec2 size = window_->DrawableSize();
    renderer_->Draw(*runtime_, size);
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
        if (auto s = shell.lock()) {
            s->PumpEvents();
            s->Present();
        }
    }
    std::weak_ptr<DesktopShell> shell;
};

}  // namespace

void PresentEveryFrame(Runtime& runtime, const std::shared_ptr<DesktopShell>& shell) {
    if (auto* existing = runtime.FindService<PresentService>()) {
        existing->shell = shell;
        return;
    }
    runtime.AddService(std::make_unique<PresentService>(shell));
}

std::shared_ptr<DesktopShell> ShellOf(Runtime& runtime) {
    auto* service = runtime.FindService<PresentService>();
    return service ? service->shell.lock() : nullptr;
}

}  // namespace trainsim::desktop
