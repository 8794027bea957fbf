// The order of a frame's passes.
#include "platform/desktop/gl/Renderer.h"

#include "platform/runtime/Runtime.h"

namespace trainsim::desktop {

Result<std::unique_ptr<Renderer>> Renderer::Create(const std::filesystem::path& font) {
    std::unique_ptr<Renderer> r(new Renderer());
    Result<std::unique_ptr<SceneRenderer>> scene = SceneRenderer::Create();
    if (!scene) {
        return Failure{scene.error()};
    }
    r->scene_ = std::move(scene).value();
    r->scene_->SetBoardFont(font);
    Result<std::unique_ptr<UiRenderer>> ui = UiRenderer::Create(font);
    if (!ui) {
        return Failure{ui.error()};
    }
    r->ui_ = std::move(ui).value();
    Result<std::unique_ptr<PostProcess>> post = PostProcess::Create();
    if (!post) {
        return Failure{post.error()};
    }
    r->post_ = std::move(post).value();
    return r;
}

void Renderer::Draw(Runtime& runtime, glm::ivec2 size,
                    const std::function<void(UiRenderer&)>& overlays) {
    const QualitySettings quality = QualityForPreset(runtime.application().QualityLevel());
    const bool grade = runtime.application().postProcessing;
    const glm::ivec2 sceneSize =
        glm::max(glm::ivec2(1), glm::ivec2(glm::vec2(size) * quality.resolutionScale));
    if (grade || sceneSize != size || post_->Multisamples(quality.msaaSamples)) {
        // Off screen at the preset's resolution and samples, then onto the screen.
        const GLuint target = post_->BeginScene(sceneSize, quality.msaaSamples);
        scene_->Draw(runtime, target, sceneSize, quality);
        post_->Composite(size, grade);
    } else {
        scene_->Draw(runtime, 0, size, quality);
    }
    const CanvasMapping mapping = CanvasMapping::Fit(glm::vec2(size));
    ui_->Draw(runtime, scene_->textures(), size, mapping);
    if (overlays) {
        ui_->Begin(size, mapping);
        overlays(*ui_);
        ui_->End();
    }
}

}  // namespace trainsim::desktop
