// One picture of the game: the scene through its cameras, then the UI canvases over it.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "platform/desktop/gl/PostProcess.h"
#include "platform/desktop/gl/SceneRenderer.h"
#include "platform/desktop/gl/UiRenderer.h"
#include "platform/desktop/window/CanvasMapping.h"
#include "platform/runtime/Result.h"

namespace trainsim {
class Runtime;
}

namespace trainsim::desktop {

class Renderer {
public:
    // Fails when a pass cannot be made (its shaders, the font).
    static Result<std::unique_ptr<Renderer>> Create(const std::filesystem::path& font);

    // Draws into the default framebuffer of `size` pixels at the runtime's quality preset; then
    // `overlays` draws over the UI in canvas pixels (the backend's dialogs and ads), if given.
    void Draw(Runtime& runtime, glm::ivec2 size,
              const std::function<void(UiRenderer&)>& overlays = {});

    UiRenderer& ui() { return *ui_; }
    TextureCache& textures() { return scene_->textures(); }
    SceneRenderer& scene() { return *scene_; }

private:
    Renderer() = default;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
    std::unique_ptr<PostProcess> post_;
};

}  // namespace trainsim::desktop
