// One picture of the game: the scene through its cameras, then the UI canvases over it.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include <glm/vec2.hpp>

#include "platform/desktop/gl/KeptPicture.h"
#include "platform/desktop/gl/PostProcess.h"
#include "platform/desktop/gl/SceneRenderer.h"
#include "platform/desktop/gl/UiRenderer.h"
#include "platform/desktop/window/CanvasMapping.h"
#include "platform/runtime/Result.h"

namespace trainsim {
class GameObject;
class Runtime;
}  // namespace trainsim

namespace trainsim::desktop {

class Renderer {
public:
    // Fails when a pass cannot be made (its shaders, the font).
    static Result<std::unique_ptr<Renderer>> Create(const std::filesystem::path& font);

    // Draws into the default framebuffer of `size` pixels at the runtime's quality preset; then
    // `overlays` draws over the UI in canvas pixels (the backend's dialogs and ads), if given.
    // With `keepFor`, the picture is kept for Patch, and so is what lies under the first of
    // those lively objects (the scene and the graphics drawn before it).
    void Draw(Runtime& runtime, glm::ivec2 size,
              const std::function<void(UiRenderer&)>& overlays = {},
              std::optional<std::span<const GameObject* const>> keepFor = std::nullopt);
    // Draws `damage` anew where only the `lively` objects changed since the kept picture: what
    // was kept under them, then the graphics from the first of them on and the overlays.
    // `onLast`: the window's framebuffer still holds the last picture; otherwise the kept one is
    // put back first. False, drawing nothing, when what it needs was not kept.
    bool Patch(Runtime& runtime, glm::ivec2 size, const std::function<void(UiRenderer&)>& overlays,
               std::span<const GameObject* const> lively, const PixelRect& damage, bool onLast);
    // Where the graphics at or below `roots` lie in a window of `size`, their shadows and rims
    // included; none when none of them is drawn.
    std::optional<PixelRect> UiBounds(Runtime& runtime, glm::ivec2 size,
                                      std::span<const GameObject* const> roots);

    UiRenderer& ui() { return *ui_; }
    TextureCache& textures() { return scene_->textures(); }
    SceneRenderer& scene() { return *scene_; }

private:
    Renderer() = default;
    void DrawUi(Runtime& runtime, glm::ivec2 size, const std::function<void(UiRenderer&)>& overlays,
                const LivelyPass& pass);
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
    std::unique_ptr<PostProcess> post_;
    KeptPicture kept_;
    std::size_t keptUnder_ = 0;  ///< the UI graphics in the kept layer under the lively ones
};

}  // namespace trainsim::desktop
