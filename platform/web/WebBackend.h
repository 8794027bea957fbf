// The browser's backend: a full-page canvas drawn by the desktop renderer on WebGL2, touch (each
// finger its own pointer), mouse and keys turned into the same pointer events and input actions
// as on the desktop, links through window.open, the game suspended while the page is hidden, sound
// through Web Audio and movies in the page's own video element.
#pragma once

#include <emscripten/html5.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/Backend.h"
#include "platform/desktop/gl/Renderer.h"
#include "platform/desktop/overlays/AdOverlay.h"
#include "platform/desktop/overlays/DialogOverlay.h"
#include "platform/runtime/Input.h"
#include "platform/web/WebAudio.h"

namespace trainsim {
class Runtime;
}

namespace trainsim::web {

struct WebOptions {
    std::string canvas = "#canvas";  ///< the page's canvas, as a CSS selector
    std::filesystem::path font;
};

class WebBackend : public Backend {
public:
    // Fails when the page gives no WebGL2 context or the renderer cannot be made.
    static Result<std::shared_ptr<WebBackend>> Open(Runtime& runtime, const WebOptions& options);
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    void PumpEvents() override;
    void Present() override;
    void OpenUrl(const std::string& address) override;
    std::unique_ptr<MoviePlayer> CreateMoviePlayer() override;
    void StartAudio(AudioMixer& mixer) override;
    void StopAudio() override;
    bool OverlayCovers() const override;
    Result<void> Screenshot(const std::filesystem::path& file) override;

    // What the page's callbacks saw since the last frame; handled in PumpEvents.
    struct Key {
        std::string code;  ///< the key's place on the keyboard, as the browser names it: "KeyW"
        bool down = true;
        bool repeat = false;
    };
    void QueueWindowPointer(PointerEvent::Kind kind, glm::vec2 cssPoint, int pointer);
    void QueueKey(Key key);
    // The page went out of sight or lost the focus (away), or came back.
    void QueueAway(bool away) {
        away_ = away;
        wentAway_ = wentAway_ || away;
    }

    // Where a reference-canvas point is on the page, in CSS pixels from the canvas's corner.
    glm::vec2 CanvasToPage(glm::vec2 canvasPoint) const;

private:
    WebBackend() = default;
    glm::ivec2 FollowPageSize();
    void HandlePointer(const PointerEvent& pointer);
    void Press(std::string_view action);
    void Draw(glm::ivec2 size);

    Runtime* runtime_ = nullptr;  ///< outlives the backend
    WebOptions options_;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    std::unique_ptr<desktop::Renderer> renderer_;
    desktop::DialogOverlay dialogs_;
    desktop::AdOverlay ads_;
    glm::ivec2 size_{0};
    double pixelRatio_ = 1.0;
    std::vector<PointerEvent> pointers_;  ///< in drawable pixels until handled
    std::vector<Key> keys_;
    bool away_ = false;
    bool wentAway_ = false;  ///< since the last frame, even if it is back already
    bool suspended_ = false;
    std::unique_ptr<WebAudioDevice> audio_;
};

// The input action a key drives ("" for none) and whether its auto-repeat presses again.
struct WebKeyBinding {
    std::string_view action;
    bool repeats = false;
};
WebKeyBinding ActionForKey(std::string_view code);

}  // namespace trainsim::web
