// The off-screen targets, and one full-screen pass for the grading.
#include "platform/desktop/gl/PostProcess.h"

#include <algorithm>
#include <string>

#include "platform/desktop/gl/Shader.h"

namespace trainsim::desktop {

namespace {

// The corners come from the vertex number alone, so no vertex buffer is needed: 0, 1 and 2 give
// (0, 0), (2, 0) and (0, 2), which land at (-1, -1), (3, -1) and (-1, 3). The part inside the
// screen has `vUv` running from 0 to 1.
constexpr const char* kPostVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    // One triangle that covers the screen.
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The scene's picture onto the screen in one pass: its samples averaged where it is multisampled
// (the resolve and the copy a pass each would be two full-screen passes on a software
// renderer), graded when asked.
constexpr const char* kPostFragment = R"(
in vec2 vUv;
#if SAMPLES > 0
uniform sampler2DMS uScene;
#else
uniform sampler2D uScene;
#endif
out vec4 fragColor;
void main() {
#if SAMPLES > 0
    ivec2 texel = ivec2(gl_FragCoord.xy);
    vec3 c = vec3(0.0);
    for (int i = 0; i < SAMPLES; ++i) c += texelFetch(uScene, texel, i).rgb;
    c *= 1.0 / float(SAMPLES);
#else
    vec3 c = texture(uScene, vUv).rgb;
#endif
#if GRADE
    // Warmer, a little more contrast and colour, darker towards the corners.
    float luma = dot(c, vec3(0.299, 0.587, 0.114));
    c = mix(vec3(luma), c, 1.15);
    c = (c - 0.5) * 1.1 + 0.5;
    c *= vec3(1.05, 1.0, 0.93);
    float d = distance(vUv, vec2(0.5));
    c *= smoothstep(0.85, 0.35, d);
#endif
    fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

// Every count the driver can multisample RGBA8 with, or, where it cannot say, every count up
// to its most.
// WebGL2 has no multisampled textures: there the samples go into a renderbuffer and are resolved
// by a blit, as before the one-pass resolve.
#ifdef GL_TEXTURE_2D_MULTISAMPLE
constexpr bool kSampledTextures = true;
#else
// This keeps `resolveOnScreen` false in Composite, so a multisampled picture is resolved by a blit
// there whatever its size.
constexpr bool kSampledTextures = false;
#endif

// The driver's query lists its counts from the largest down, while the fallback counts up from 2,
// so callers can't rely on one order. The list is empty where nothing is offered.
std::vector<int> OfferedSampleCounts() {
    std::vector<int> counts;
    if (epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_internalformat_query")) {
        GLint n = 0;
        glGetInternalformativ(GL_RENDERBUFFER, GL_RGBA8, GL_NUM_SAMPLE_COUNTS, 1, &n);
        counts.resize(static_cast<std::size_t>(std::max(n, 0)));
        if (n > 0) {
            glGetInternalformativ(GL_RENDERBUFFER, GL_RGBA8, GL_SAMPLES, n, counts.data());
        }
        return counts;
    }
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    for (int count = 2; count <= most; ++count) {
        counts.push_back(count);
    }
    return counts;
}

}  // namespace

// True when each scene pixel covers a square block of whole screen pixels. 1920x1080 over 960x540
// is 2 both ways and passes; over 960x1080 it is 2 and 1 and fails. A scene larger than the screen
// leaves a remainder and fails as well.
bool WholeMultiple(glm::ivec2 screen, glm::ivec2 scene) {
    if (scene.x <= 0 || scene.y <= 0 || screen.x % scene.x != 0 || screen.y % scene.y != 0) {
        return false;
    }
    return screen.x / scene.x == screen.y / scene.y;
}

Result<std::unique_ptr<PostProcess>> PostProcess::Create() {
    std::unique_ptr<PostProcess> p(new PostProcess());
    // It holds no attributes, but a core profile refuses to draw without a vertex array bound.
    p->vao_ = NewVertexArray();
    p->sampleCounts_ = OfferedSampleCounts();
    // Every pass a preset may ask for is built now, not in the middle of play.
    std::vector<int> counts{0};
#ifdef GL_TEXTURE_2D_MULTISAMPLE
    GLint textureSamples = 0;
    glGetIntegerv(GL_MAX_COLOR_TEXTURE_SAMPLES, &textureSamples);
    // The counts were asked for renderbuffers, while the colour samples live in a texture, whose
    // limit may be lower.
    std::erase_if(p->sampleCounts_, [&](int count) { return count > textureSamples; });
    // BeginScene puts its request through the same SamplesToUse and the same list, so requests for
    // 2, 4 or 8 find their pass ready here. Requests that come to the same count cost nothing
    // extra, as PassFor builds each pass once.
    for (const int asked : {2, 4, 8}) {
        counts.push_back(SamplesToUse(asked, p->sampleCounts_));
    }
#endif
    for (const int samples : counts) {
        for (const bool grade : {false, true}) {
            if (Result<const Pass*> pass = p->PassFor(samples, grade); !pass) {
                return Failure{pass.error()};
            }
        }
    }
    return p;
}

// Gives the cached pass for this pair, building it on first use. The key keeps the grade in its
// lowest bit: 4 samples ungraded is 8, graded 9. A failed build isn't cached, so the next call
// tries again.
Result<const PostProcess::Pass*> PostProcess::PassFor(int samples, bool grade) {
    const int key = samples * 2 + (grade ? 1 : 0);
    auto it = passes_.find(key);
    if (it == passes_.end()) {
        // The shader's text has no #version of its own, because that line must stand before the
        // defines added here.
        const std::string fragment = "#version 330 core\n#define SAMPLES " +
                                     std::to_string(samples) + "\n#define GRADE " +
                                     (grade ? "1" : "0") + "\n" + kPostFragment;
        Result<GlProgram> program = BuildProgram(kPostVertex, fragment.c_str());
        if (!program) {
            return Failure{program.error()};
        }
        Pass pass;
        pass.program = std::move(program).value();
        pass.uScene = glGetUniformLocation(pass.program.get(), "uScene");
        it = passes_.emplace(key, std::move(pass)).first;
    }
    return &it->second;
}

// Gives the framebuffer to draw the scene into, and must come before Composite, which reads the
// size and sample count stored here. Targets are rebuilt only when one of these changes. The
// result isn't reliably left bound, so the caller has to bind it, and the viewport and clearing
// are left to the caller too.
GLuint PostProcess::BeginScene(glm::ivec2 size, int samples) {
    samples = SamplesToUse(samples, sampleCounts_);
    if (size != size_ || !fbo_) {
        fbo_ = NewFramebuffer();
        colour_ = NewTexture();
        depth_ = NewRenderbuffer();
        glBindTexture(GL_TEXTURE_2D, colour_.get());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        // Zero matches neither filter BindScenePicture can choose, so its first use of the new
        // texture is sure to set one. Until then the texture has the default minifying filter,
        // which needs mip levels it lacks.
        filter_ = 0;  // chosen for the screen it goes to
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_.get());
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_.get());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_.get(),
                               0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  depth_.get());
        // Dropped here even when this call asks for no samples, so that no framebuffer of the old
        // size is kept.
        multiFbo_.Reset();
    }
    // This still compares with the previous call's values, so `size_` and `samples_` may be
    // updated only after both blocks.
    if (samples > 0 && (size != size_ || samples != samples_ || !multiFbo_)) {
        multiFbo_ = NewFramebuffer();
        multiDepth_ = NewRenderbuffer();
        glBindRenderbuffer(GL_RENDERBUFFER, multiDepth_.get());
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.x,
                                         size.y);
        glBindFramebuffer(GL_FRAMEBUFFER, multiFbo_.get());
#ifdef GL_TEXTURE_2D_MULTISAMPLE
        multiColour_ = NewTexture();
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, multiColour_.get());
        // Fixed sample positions (GL_TRUE) are required here: a framebuffer that mixes a
        // multisampled texture with a renderbuffer, as this one does for depth, is incomplete
        // without them.
        glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, GL_RGBA8, size.x, size.y,
                                GL_TRUE);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE,
                               multiColour_.get(), 0);
#else
        multiColourBuffer_ = NewRenderbuffer();
        glBindRenderbuffer(GL_RENDERBUFFER, multiColourBuffer_.get());
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  multiColourBuffer_.get());
#endif
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  multiDepth_.get());
    }
    size_ = size;
    samples_ = samples;
    return samples > 0 ? multiFbo_.get() : fbo_.get();
}

// Brings the scene to the screen by one of three ways: a pass that averages the samples itself, a
// plain copy, or a pass over the single-sample picture. The averaging pass reads the texel at the
// pixel's own coordinates, so it fits only a scene of the screen's size. Scissor, depth test and
// blending are left off where they are disabled, and the caller must turn them on again if it
// needs them.
void PostProcess::Composite(glm::ivec2 screen, bool grade) {
    glDisable(GL_SCISSOR_TEST);
    // A multisampled picture the screen's size is averaged on its way there.
    const bool resolveOnScreen = kSampledTextures && samples_ > 0 && size_ == screen;
    // A blit from a multisampled buffer can't scale, so the samples are first averaged into `fbo_`
    // at the scene's own size. With 4 samples at 1280x720 on a 2560x1440 screen, this step comes
    // first and the pass below does the enlarging.
    if (samples_ > 0 && !resolveOnScreen) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, multiFbo_.get());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_.get());
        glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    // When the samples are to be averaged on screen, `fbo_` hasn't received this frame's picture,
    // so it mustn't be copied from.
    if (!grade && !resolveOnScreen && size_ == screen) {
        // Copied as it is. A scaled copy goes through the pass below instead: on a software
        // renderer a blit that scales costs more than a draw that samples.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_.get());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, screen.x, screen.y, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    // After a blit the picture has one sample a pixel, so it takes the pass for 0 samples.
    const Result<const Pass*> pass = PassFor(resolveOnScreen ? samples_ : 0, grade);
    if (!pass) {
        return;  // built at the start for every count the driver offers
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The viewport may still be the scene's size, which would fill only part of a larger screen.
    glViewport(0, 0, screen.x, screen.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(pass.value()->program.get());
    glUniform1i(pass.value()->uScene, 0);
    glActiveTexture(GL_TEXTURE0);
#ifdef GL_TEXTURE_2D_MULTISAMPLE
    if (resolveOnScreen) {
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, multiColour_.get());
    } else {
        BindScenePicture(screen);
    }
#else
    BindScenePicture(screen);
#endif
    glBindVertexArray(vao_.get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
#ifdef GL_TEXTURE_2D_MULTISAMPLE
    if (resolveOnScreen) {
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
    }
#endif
}

// Binds to the active texture unit, so Composite selects unit 0 first.
void PostProcess::BindScenePicture(glm::ivec2 screen) {
    glBindTexture(GL_TEXTURE_2D, colour_.get());
    // Whole multiples keep hard pixel edges, as each scene pixel fills an equal block; a graded
    // picture of the screen's own size also lands here, at a factor of 1. Other sizes are
    // smoothed, since nearest sampling would make some pixels wider than others.
    const GLint filter = WholeMultiple(screen, size_) ? GL_NEAREST : GL_LINEAR;
    // The filter belongs to the texture and lasts between frames, so it is set again only when the
    // choice changes or the texture is new.
    if (filter != filter_) {
        filter_ = filter;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    }
}

}  // namespace trainsim::desktop
