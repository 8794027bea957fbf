// The browser backend's frame: the page's events handled, the picture drawn at the canvas's own
// size in device pixels, and the services it gives.
#include "platform/web/WebBackend.h"

#include <emscripten/emscripten.h>

#include "platform/adnetworks/AdNetworks.h"
#include "platform/audio/Audio.h"
#include "platform/desktop/gl/Screenshot.h"
#include "platform/desktop/overlays/OverlayStack.h"
#include "platform/desktop/window/CanvasMapping.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/runtime/Assets.h"
#include "platform/runtime/Runtime.h"
#include "platform/web/WebMovie.h"

namespace trainsim::web {

namespace {

EM_JS(void, OpenInNewTab, (const char* address),
      { window.open(UTF8ToString(address), "_blank", "noopener"); });

WebBackend& BackendOf(void* data) {
    return *static_cast<WebBackend*>(data);
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* data) {
    if (event->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) {
        return EM_FALSE;
    }
    const PointerEvent::Kind kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? PointerEvent::Kind::Down
                                    : type == EMSCRIPTEN_EVENT_MOUSEUP ? PointerEvent::Kind::Up
                                                                       : PointerEvent::Kind::Move;
    BackendOf(data).QueueWindowPointer(
        kind, {static_cast<float>(event->targetX), static_cast<float>(event->targetY)}, 0);
    return EM_TRUE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* data) {
    const PointerEvent::Kind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? PointerEvent::Kind::Down
                                    : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? PointerEvent::Kind::Move
                                                                         : PointerEvent::Kind::Up;
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        if (!touch.isChanged) {
            continue;
        }
        // Each finger is a pointer of its own, numbered after the mouse's, as on the desktop.
        BackendOf(data).QueueWindowPointer(
            kind, {static_cast<float>(touch.targetX), static_cast<float>(touch.targetY)},
            1 + static_cast<int>(static_cast<unsigned>(touch.identifier) % 16));
    }
    // Handled here: the browser makes no mouse events of it, nor scrolls or zooms the page.
    return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* data) {
    if (ActionForKey(event->code).action.empty()) {
        return EM_FALSE;  // the browser keeps its own keys (reload, developer tools)
    }
    BackendOf(data).QueueKey({event->code, type == EMSCRIPTEN_EVENT_KEYDOWN, event->repeat != 0});
    return EM_TRUE;
}

EM_BOOL OnVisibility(int /*type*/, const EmscriptenVisibilityChangeEvent* event, void* data) {
    BackendOf(data).QueueAway(event->hidden != 0);
    return EM_FALSE;
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent* /*event*/, void* data) {
    BackendOf(data).QueueAway(type == EMSCRIPTEN_EVENT_BLUR);
    return EM_FALSE;
}

}  // namespace

Result<std::shared_ptr<WebBackend>> WebBackend::Open(Runtime& runtime, const WebOptions& options) {
    std::shared_ptr<WebBackend> backend(new WebBackend());
    backend->runtime_ = &runtime;
    backend->options_ = options;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.antialias = EM_FALSE;  // the renderer multisamples the scene itself, per preset
    attributes.depth = EM_TRUE;
    attributes.preserveDrawingBuffer = EM_TRUE;  // screenshots read the last frame back
    backend->context_ = emscripten_webgl_create_context(options.canvas.c_str(), &attributes);
    if (backend->context_ <= 0) {
        return Failure{"the page gives no WebGL2 context on " + options.canvas};
    }
    emscripten_webgl_make_context_current(backend->context_);
    Result<std::unique_ptr<desktop::Renderer>> renderer = desktop::Renderer::Create(options.font);
    if (!renderer) {
        return Failure{renderer.error()};
    }
    backend->renderer_ = std::move(renderer).value();
    if (auto* networks = runtime.FindService<AdNetworks>()) {
        backend->ads_.Install(*networks);
    }
    void* self = backend.get();
    const char* canvas = backend->options_.canvas.c_str();
    emscripten_set_mousedown_callback(canvas, self, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(canvas, self, EM_TRUE, OnMouse);
    emscripten_set_touchstart_callback(canvas, self, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(canvas, self, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(canvas, self, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(canvas, self, EM_TRUE, OnTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, OnKey);
    emscripten_set_visibilitychange_callback(self, EM_TRUE, OnVisibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, OnFocus);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, OnFocus);
    backend->FollowPageSize();
    return backend;
}

WebBackend::~WebBackend() {
    const char* canvas = options_.canvas.c_str();
    emscripten_set_mousedown_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchstart_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchmove_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchend_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchcancel_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, nullptr);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    audio_.reset();
    // GL objects go while their context is still current.
    renderer_.reset();
    if (context_ > 0) {
        emscripten_webgl_destroy_context(context_);
    }
}

glm::ivec2 WebBackend::FollowPageSize() {
    // The canvas fills the page (its style says so); its pixels follow the CSS size at the
    // device's pixel ratio, so a phone's picture is sharp.
    double cssWidth = 0.0;
    double cssHeight = 0.0;
    emscripten_get_element_css_size(options_.canvas.c_str(), &cssWidth, &cssHeight);
    pixelRatio_ = emscripten_get_device_pixel_ratio();
    const glm::ivec2 size(static_cast<int>(cssWidth * pixelRatio_ + 0.5),
                          static_cast<int>(cssHeight * pixelRatio_ + 0.5));
    if (size != size_ && size.x > 0 && size.y > 0) {
        emscripten_set_canvas_element_size(options_.canvas.c_str(), size.x, size.y);
        size_ = size;
    }
    return size_;
}

glm::vec2 WebBackend::CanvasToPage(glm::vec2 canvasPoint) const {
    return desktop::CanvasMapping::Fit(glm::vec2(size_)).ToWindow(canvasPoint) /
           static_cast<float>(pixelRatio_);
}

void WebBackend::QueueWindowPointer(PointerEvent::Kind kind, glm::vec2 cssPoint, int pointer) {
    if (MovieShowing()) {
        return;  // as on the desktop, the movie's screen takes what the player does
    }
    PointerEvent event;
    event.kind = kind;
    event.position = cssPoint * static_cast<float>(pixelRatio_);
    event.pointer = pointer;
    pointers_.push_back(event);
}

void WebBackend::QueueKey(Key key) {
    if (!MovieShowing()) {
        keys_.push_back(std::move(key));
    }
}

void WebBackend::HandlePointer(const PointerEvent& pointer) {
    desktop::RoutePointer(*runtime_, ads_, dialogs_, pointer);
}

bool WebBackend::OverlayCovers() const {
    return desktop::OverlaysCover(*runtime_, ads_);
}

void WebBackend::Press(std::string_view action) {
    if (action == action::kBack) {
        if (auto* networks = runtime_->FindService<AdNetworks>();
            networks && ads_.Back(*networks)) {
            return;
        }
        if (auto* dialogs = runtime_->FindService<Dialogs>(); dialogs && dialogs_.Back(*dialogs)) {
            return;
        }
        runtime_->input().QueueBackKey();
        return;
    }
    if (!OverlayCovers()) {
        runtime_->input().QueuePress(action);
    }
}

void WebBackend::PumpEvents() {
    if (auto* networks = runtime_->FindService<AdNetworks>()) {
        ads_.Update(*networks, 0.0);
    }
    // As a phone suspends an app it leaves: no game time passes until the page is back. A page
    // hidden draws no frames, so it is often back by the next one: it still left, as on the
    // desktop, where the window's leaving and coming back are both in the frame's events.
    if (std::exchange(wentAway_, false) && !suspended_) {
        suspended_ = true;
        runtime_->Suspend();
    }
    if (!away_ && suspended_) {
        suspended_ = false;
        runtime_->Resume();
    }
    if (const std::string problem = TakeMovieProblem(); !problem.empty()) {
        runtime_->log().Warning("the movie stopped before its end: " + problem);
    }
    const desktop::CanvasMapping mapping = desktop::CanvasMapping::Fit(glm::vec2(FollowPageSize()));
    for (PointerEvent pointer : std::exchange(pointers_, {})) {
        pointer.position = mapping.ToCanvas(pointer.position);
        HandlePointer(pointer);
    }
    for (const Key& key : std::exchange(keys_, {})) {
        const WebKeyBinding binding = ActionForKey(key.code);
        if (!key.down) {
            runtime_->input().QueueRelease(binding.action);
        } else if (!key.repeat || binding.repeats) {
            Press(binding.action);
        }
    }
}

void WebBackend::Draw(glm::ivec2 size) {
    renderer_->Draw(*runtime_, size, [this](desktop::UiRenderer& ui) {
        auto* networks = runtime_->FindService<AdNetworks>();
        if (networks != nullptr) {
            ads_.DrawBanner(*networks, ui);
        }
        if (const auto* dialogs = runtime_->FindService<Dialogs>()) {
            dialogs_.Draw(*dialogs, ui);
        }
        if (networks != nullptr) {
            ads_.DrawFullScreen(ui);
        }
    });
}

void WebBackend::Present() {
    if (auto* networks = runtime_->FindService<AdNetworks>()) {
        ads_.Update(*networks, runtime_->time().unscaledDeltaTime());
    }
    emscripten_webgl_make_context_current(context_);
    Draw(FollowPageSize());
    // The browser shows the canvas when this frame's callback returns.
}

void WebBackend::OpenUrl(const std::string& address) {
    // Checked again here: only a web address leaves the page, in a tab that cannot reach back.
    if (address.rfind("https://", 0) != 0 && address.rfind("http://", 0) != 0) {
        runtime_->log().Warning("not a web address: " + address);
        return;
    }
    OpenInNewTab(address.c_str());
}

std::unique_ptr<MoviePlayer> WebBackend::CreateMoviePlayer() {
    return std::make_unique<WebMoviePlayer>();
}

void WebBackend::StartAudio(AudioMixer& mixer) {
    if (audio_) {
        return;
    }
    Result<std::unique_ptr<WebAudioDevice>> device = WebAudioDevice::Open(mixer);
    if (!device) {
        runtime_->log().Info("no sound: " + device.error());
        return;
    }
    audio_ = std::move(device).value();
    // No threads here: the clips are made between frames, a slice each frame, most before they
    // are first played.
    mixer.MakeClipsBetweenFrames();
    if (const auto* assets = runtime_->FindService<Assets>()) {
        PrepareAudioClips(*assets, mixer);
    }
}

void WebBackend::StopAudio() {
    audio_.reset();
}

Result<void> WebBackend::Screenshot(const std::filesystem::path& file) {
    emscripten_webgl_make_context_current(context_);
    const glm::ivec2 size = FollowPageSize();
    Draw(size);
    return desktop::WritePng(desktop::ReadFramebuffer(size), file);
}

}  // namespace trainsim::web
