// The order of a frame's passes.
#include "platform/desktop/gl/Renderer.h"

#include "platform/runtime/Runtime.h"

namespace trainsim::desktop {

// Builds the scene, UI and post-processing passes in turn. The scene and the UI must both exist
// before the board font is handed across, and a failure returns that pass's error while the
// half-built renderer frees what it already holds.
Result<std::unique_ptr<Renderer>> Renderer::Create(const std::filesystem::path& font) {
    std::unique_ptr<Renderer> r(new Renderer());
    Result<std::unique_ptr<SceneRenderer>> scene = SceneRenderer::Create();
    if (!scene) {
        return Failure{scene.error()};
    }
    r->scene_ = std::move(scene).value();
    Result<std::unique_ptr<UiRenderer>> ui = UiRenderer::Create(font);
    if (!ui) {
        return Failure{ui.error()};
    }
    r->ui_ = std::move(ui).value();
    // The name boards letter with the UI's own glyphs: nothing to read when a level comes.
    r->scene_->SetBoardFont(r->ui_->Font());
    Result<std::unique_ptr<PostProcess>> post = PostProcess::Create();
    if (!post) {
        return Failure{post.error()};
    }
    r->post_ = std::move(post).value();
    r->kept_.Probe();
    return r;
}

void Renderer::Draw(Runtime& runtime, glm::ivec2 size,
                    const std::function<void(UiRenderer&)>& overlays,
                    std::optional<std::span<const GameObject* const>> keepFor) {
    const QualitySettings quality = QualityForPreset(runtime.application().QualityLevel());
    const bool grade = runtime.application().postProcessing;
    // The scaled size is cut to whole pixels, so 1366 x 768 at 0.75 becomes 1024 x 576. The floor
    // of 1 keeps the scene's size from reaching zero in a tiny or empty window.
    const glm::ivec2 sceneSize =
        glm::max(glm::ivec2(1), glm::ivec2(glm::vec2(size) * quality.resolutionScale));
    if (ui_->HidesWindow(runtime, size, CanvasMapping::Fit(glm::vec2(size)))) {
        // A screen's opaque backdrop over all of the window: the scene would not show.
    } else if (grade || sceneSize != size || post_->Multisamples(quality.msaaSamples)) {
        // Off screen at the preset's resolution and samples, then onto the screen.
        const GLuint target = post_->BeginScene(sceneSize, quality.msaaSamples);
        scene_->Draw(runtime, target, sceneSize, quality);
        post_->Composite(size, grade);
    } else {
        scene_->Draw(runtime, 0, size, quality);
    }
    if (!keepFor) {
        // What is kept stays as it was: a screenshot between two patches leaves them be.
        DrawUi(runtime, size, overlays, {});
        return;
    }
    LivelyPass pass;
    pass.lively = *keepFor;
    // The layer and its count of graphics are stored together, since Patch hands the count back as
    // `under` to go with that same layer.
    pass.keepUnder = [this, size](std::size_t drawn) {
        kept_.KeepUnder(size);
        keptUnder_ = drawn;
    };
    DrawUi(runtime, size, overlays, pass);
    // Taken after DrawUi, so the kept frame includes the overlays.
    kept_.KeepFrame(size, {{0, 0}, size});
}

bool Renderer::Patch(Runtime& runtime, glm::ivec2 size,
                     const std::function<void(UiRenderer&)>& overlays,
                     std::span<const GameObject* const> lively, const PixelRect& damage,
                     bool onLast) {
    // Both refusals come before any restoring, so the caller can still fall back on a full Draw.
    // The whole frame is needed only when the window has lost the last picture.
    if (!kept_.HoldsUnder(size) || (!onLast && !kept_.HoldsFrame(size))) {
        return false;
    }
    LivelyPass pass;
    pass.lively = lively;
    pass.under = keptUnder_;
    if (!ui_->Patchable(runtime, pass)) {
        return false;
    }
    // The whole frame goes back first; done after RestoreUnder, it would cover the restored layer
    // with the old lively graphics.
    if (!onLast) {
        kept_.RestoreFrame();
    }
    kept_.RestoreUnder(damage);
    glEnable(GL_SCISSOR_TEST);
    // GL counts rows from the bottom and `damage` from the top: in a window 600 high, rows 100 to
    // 150 give a scissor starting at 450, 50 high.
    glScissor(damage.min.x, size.y - damage.max.y, damage.max.x - damage.min.x,
              damage.max.y - damage.min.y);
    DrawUi(runtime, size, overlays, pass);
    glDisable(GL_SCISSOR_TEST);
    // With `onLast` the kept frame was not updated and now lacks this patch; otherwise it differs
    // from the window only within `damage`, so copying that much suffices.
    if (onLast) {
        kept_.FrameStale();
    } else {
        kept_.KeepFrame(size, damage);
    }
    return true;
}

std::optional<PixelRect> Renderer::UiBounds(Runtime& runtime, glm::ivec2 size,
                                            std::span<const GameObject* const> roots) {
    const CanvasMapping mapping = CanvasMapping::Fit(glm::vec2(size));
    const std::optional<Rect> bounds =
        ui_->Bounds(runtime, scene_->textures(), size, mapping, roots);
    if (!bounds) {
        return std::nullopt;
    }
    // A pixel more each side for the edges' rounding.
    const glm::vec2 margin{1.0f};
    const glm::ivec2 lo = glm::ivec2(glm::floor(bounds->Min() - margin));
    const glm::ivec2 hi = glm::ivec2(glm::ceil(bounds->Min() + bounds->Size() + margin));
    // Clamping comes before the test for emptiness, so bounds wholly outside the window shrink to
    // nothing and yield none.
    PixelRect area{glm::clamp(lo, glm::ivec2(0), size), glm::clamp(hi, glm::ivec2(0), size)};
    if (area.Empty()) {
        return std::nullopt;
    }
    return area;
}

void Renderer::DrawUi(Runtime& runtime, glm::ivec2 size,
                      const std::function<void(UiRenderer&)>& overlays, const LivelyPass& pass) {
    const CanvasMapping mapping = CanvasMapping::Fit(glm::vec2(size));
    ui_->Draw(runtime, scene_->textures(), size, mapping, pass);
    // An empty function would throw if called. Overlays share the UI's mapping and, during a
    // Patch, its scissor.
    if (overlays) {
        ui_->Begin(size, mapping);
        overlays(*ui_);
        ui_->End();
    }
}

}  // namespace trainsim::desktop
