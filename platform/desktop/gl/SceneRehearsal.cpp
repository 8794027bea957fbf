// A software renderer builds the code for each state it draws in the first time it draws in
// it: the first picture of the first level paid a dozen milliseconds for its shadows alone.
// Drawing one of each kind of draw into a single pixel, on the first frame the scene draws
// (most often a menu's, which costs little), builds it all before a level needs it.
#include <algorithm>
#include <array>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "platform/desktop/gl/SceneRenderer.h"

namespace trainsim::desktop {

namespace {

// A texture of the size and wrapping of one the scene draws with: the renderer builds its code
// for each such state.
GlTexture LikeATexture(int width, int height, bool repeat) {
    const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 4), 255);
    return UploadRgba(pixels.data(), width, height, repeat);
}

// Alike to a merged model's palette: one level, nearest texel, clamped.
GlTexture LikeAPalette() {
    GlTexture palette = LikeATexture(1, 1, false);
    glBindTexture(GL_TEXTURE_2D, palette.get());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    return palette;
}

}  // namespace

void SceneRenderer::Rehearse(GLuint framebuffer, const QualitySettings& quality) {
    const ShadowKind shadows = ShadowsOf(quality);
    const std::pair<GLuint, ShadowKind> target{framebuffer, shadows};
    if (std::find(rehearsed_.begin(), rehearsed_.end(), target) != rehearsed_.end()) {
        return;
    }
    rehearsed_.push_back(target);
    railTracks_.clear();  // last frame's, perhaps gone with their level

    // The kinds of draws a level has, all over the one pixel: plain, patterned, lettered and
    // merged solids, the flat ground, a lamp and something see-through.
    const GlTexture pattern = LikeATexture(64, 64, true);
    const GlTexture lettered = LikeATexture(BoardLettering::kWidth, BoardLettering::kHeight, false);
    const GlTexture palette = LikeAPalette();
    std::array<ShapeDraw, 7> kinds{};
    for (ShapeDraw& kind : kinds) {
        kind.texture = textures_.White();
        kind.bounds = {glm::vec3(0.0f), 1.0f};
    }
    kinds[1].texture = pattern.get();
    kinds[1].pattern = true;
    kinds[2] = kinds[1];
    kinds[2].shape = MeshShape::Plane;
    kinds[3].texture = lettered.get();
    kinds[4].texture = palette.get();
    kinds[5].glow = 1.0f;
    kinds[6].seeThrough = true;
    View view;
    view.viewport = {0, 0, 1, 1};
    view.drawDistance = 10.0f;

    if (shadows != ShadowKind::None) {
        BeginCasters(quality.shadowMapSize, view.viewProj);
        glUniformMatrix4fv(caster_.uModel, 1, GL_FALSE, glm::value_ptr(kinds[0].model));
        shapes_[static_cast<std::size_t>(MeshShape::Box)].Draw();
        glCullFace(GL_BACK);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, 1, 1);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    const LitProgram& lit = UseLit(shadows);
    visible_.clear();
    for (const ShapeDraw& kind : kinds) {
        visible_.push_back(&kind);
    }
    OrderForCamera(visible_, view.eye);
    DrawLit(view, lit);
    visible_.clear();
    // The sky comes after the solids, in their state.
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    sky_.Draw(view.viewProj, view.eye, view.fog, glm::vec3(0.0f, 1.0f, 0.0f));
    glBindSampler(0, 0);
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace trainsim::desktop
