// The scene drawn off screen when the preset lowers its resolution or multisamples it, or the
// player turned on post-processing; then put on screen, through colour grading and a vignette
// when asked.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/desktop/gl/GlHandles.h"
#include "platform/desktop/gl/Quality.h"
#include "platform/runtime/Result.h"

namespace trainsim::desktop {

// Whether a scene of `scene` pixels covers `screen` with each pixel a whole square of screen
// pixels (the same number across as down). Such a picture is doubled pixel for pixel on its way
// to the screen, crisp, and a software renderer does it for half the cost of blending texels.
bool WholeMultiple(glm::ivec2 screen, glm::ivec2 scene);

class PostProcess {
public:
    // Fails when the grading shaders do not build.
    static Result<std::unique_ptr<PostProcess>> Create();

    // The framebuffer the scene is to be drawn into, of `size` pixels with up to `samples` per
    // pixel (SamplesToUse of what the driver offers; 0 for one). Remade when either changes.
    GLuint BeginScene(glm::ivec2 size, int samples);
    // Whether asking for `samples` gets more than one.
    bool Multisamples(int samples) const { return SamplesToUse(samples, sampleCounts_) > 0; }
    // Puts the scene on the default framebuffer of `screen` pixels, graded when asked.
    void Composite(glm::ivec2 screen, bool grade);

private:
    // The full-screen pass for a picture of `samples` a pixel (0: one), graded or not.
    struct Pass {
        GlProgram program;
        GLint uScene = -1;
    };

    PostProcess() = default;
    Result<const Pass*> PassFor(int samples, bool grade);
    // Binds the one-sample picture, sampled as suits a screen of `screen` pixels.
    void BindScenePicture(glm::ivec2 screen);

    std::map<int, Pass> passes_;
    GlVertexArray vao_;
    // The scene's picture, one sample a pixel: drawn into, or resolved into from the
    // multisampled target when that is not the screen's size.
    GlFramebuffer fbo_;
    GlTexture colour_;
    GlRenderbuffer depth_;
    GlFramebuffer multiFbo_;
    GlTexture multiColour_;
    GlRenderbuffer multiColourBuffer_;  ///< instead, where there are no multisampled textures
    GlRenderbuffer multiDepth_;
    glm::ivec2 size_{0, 0};
    GLint filter_ = 0;  ///< that `colour_` is sampled with
    int samples_ = 0;
    std::vector<int> sampleCounts_;  ///< that the driver offers for the scene's colour
};

}  // namespace trainsim::desktop
