// One off-screen target and one full-screen pass.
#include "platform/desktop/PostProcess.h"

#include "platform/desktop/Shader.h"

namespace trainsim::desktop {

namespace {

// Holds the scene in a colour texture with a depth buffer and copies it to the window with one
// shader pass, graded or plain. Create builds the program once and returns null if that fails;
// after that a frame calls BeginScene, draws the scene, then calls Composite, which samples what
// was drawn. BeginScene sets no viewport, so whoever draws the scene must.
constexpr const char* kPostVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    // One triangle that covers the screen.
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Contrast can leave the 0 to 1 range, hence the clamp: black becomes (0 - 0.5) * 1.1 + 0.5 =
// -0.05 and ends at 0.
constexpr const char* kPostFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
uniform int uGrade;
out vec4 fragColor;
void main() {
    vec3 c = texture(uScene, vUv).rgb;
    if (uGrade == 1) {
        // Warmer, a little more contrast and colour, darker towards the corners.
        float luma = dot(c, vec3(0.299, 0.587, 0.114));
        c = mix(vec3(luma), c, 1.15);
        c = (c - 0.5) * 1.1 + 0.5;
        c *= vec3(1.05, 1.0, 0.93);
        float d = distance(vUv, vec2(0.5));
        c *= smoothstep(0.85, 0.35, d);
    }
    fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

}  // namespace

std::unique_ptr<PostProcess> PostProcess::Create(std::string& error) {
    std::unique_ptr<PostProcess> p(new PostProcess());
    p->program_ = BuildProgram(kPostVertex, kPostFragment, error);
    if (!p->program_) {
        return nullptr;
    }
    p->uGrade_ = glGetUniformLocation(p->program_.get(), "uGrade");
    p->uScene_ = glGetUniformLocation(p->program_.get(), "uScene");
    // The triangle's corners come from gl_VertexID, without buffers, yet a core profile still
    // needs a vertex array bound to draw.
    p->vao_ = NewVertexArray();
    return p;
}

void PostProcess::BeginScene(glm::ivec2 size) {
    if (size != size_ || !fbo_) {
        size_ = size;
        fbo_ = NewFramebuffer();
        colour_ = NewTexture();
        depth_ = NewRenderbuffer();
        glBindTexture(GL_TEXTURE_2D, colour_.get());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        // The default minifying filter wants mipmaps, and without them the texture would be
        // incomplete and could not be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_.get());
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_.get());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_.get(),
                               0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  depth_.get());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_.get());
}

void PostProcess::Composite(glm::ivec2 screen, bool grade) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screen.x, screen.y);
    // The pass must overwrite every pixel, so tests and blending left on by the scene go off.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(program_.get());
    glUniform1i(uGrade_, grade ? 1 : 0);
    glUniform1i(uScene_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colour_.get());
    glBindVertexArray(vao_.get());
    // Ids 0, 1 and 2 give corners (-1, -1), (3, -1) and (-1, 3), so the whole screen square lies
    // inside the triangle.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

}  // namespace trainsim::desktop
