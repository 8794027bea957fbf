// The order of a frame's passes.
#include "platform/desktop/gl/Renderer.h"

#include "platform/runtime/Runtime.h"

namespace trainsim::desktop {

std::unique_ptr<Renderer> Renderer::Create(const std::filesystem::path& font, std::string& error) {
    std::unique_ptr<Renderer> r(new Renderer());
    r->scene_ = SceneRenderer::Create(error);
    if (!r->scene_) {
        return nullptr;
    }
    r->ui_ = UiRenderer::Create(font, error);
    if (!r->ui_) {
        return nullptr;
    }
    r->post_ = PostProcess::Create(error);
    if (!r->post_) {
        return nullptr;
    }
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
