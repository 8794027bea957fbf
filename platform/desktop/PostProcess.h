// The scene drawn off screen when the preset lowers its resolution or the player turned on
// post-processing, then put on screen through colour grading and a vignette.
#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "platform/desktop/GlHandles.h"

namespace trainsim::desktop {

class PostProcess {
public:
    static std::unique_ptr<PostProcess> Create(std::string& error);

    // Binds a target of `size` pixels for the scene (made again when the size changes).
    void BeginScene(glm::ivec2 size);
    // Draws the scene into the default framebuffer of `screen` pixels, graded when asked.
    void Composite(glm::ivec2 screen, bool grade);

private:
    PostProcess() = default;
    GlProgram program_;
    GLint uGrade_ = -1, uScene_ = -1;
    GlVertexArray vao_;
    GlFramebuffer fbo_;
    GlTexture colour_;
    GlRenderbuffer depth_;
    glm::ivec2 size_{0, 0};
};

}  // namespace trainsim::desktop
