// Bands over the whole viewport; each band's corners work out which way they look.
#include "platform/desktop/gl/Sky.h"

#include <glm/gtc/type_ptr.hpp>

#include "platform/desktop/gl/Shader.h"

namespace trainsim::desktop {

namespace {

// The viewport as bands from bottom to top, each corner's colour worked out from the way it
// looks and blended across the band: a software renderer then only interpolates per pixel.
constexpr int kBands = 32;

// Even vertex indices lie on the left edge and odd ones on the right, two to a row: with 32 bands,
// index 33 is row 16 at (1, 0). Each corner is taken back to the world at the far plane to find
// its direction. Directions below the horizon clamp to the horizon's colour, and the square root
// makes the blue come quickly: a height of 0.25 is already half way to the zenith.
constexpr const char* kVertex = R"(#version 330 core
uniform mat4 uInverseViewProj;
uniform vec3 uEye;
uniform vec3 uHorizon;
uniform vec3 uTowardSun;
uniform float uBands;
out vec3 vColour;
void main() {
    float row = float(gl_VertexID / 2);
    vec2 p = vec2(float(gl_VertexID % 2) * 2.0 - 1.0, row / uBands * 2.0 - 1.0);
    vec4 far = uInverseViewProj * vec4(p, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uEye);
    float up = max(dir.y, 0.0);
    vec3 zenith = uHorizon * vec3(0.62, 0.78, 0.98);
    vec3 sky = mix(uHorizon, zenith, sqrt(up));
    float s = max(dot(dir, uTowardSun), 0.0);
    vColour = min(sky + vec3(1.0, 0.93, 0.78) * 0.15 * pow(s, 12.0), vec3(1.0));
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr const char* kFragment = R"(#version 330 core
in vec3 vColour;
out vec4 fragColor;
void main() { fragColor = vec4(vColour, 1.0); }
)";

}  // namespace

Result<Sky> Sky::Create() {
    Result<GlProgram> built = BuildProgram(kVertex, kFragment);
    if (!built) {
        return Failure{built.error()};
    }
    Sky sky;
    sky.program_ = std::move(built).value();
    // A core profile needs a vertex array bound to draw, even when no attribute is read.
    sky.empty_ = NewVertexArray();
    const GLuint p = sky.program_.get();
    // These names must match the shader text: a name GL does not find gives -1, and setting that
    // location is silently ignored.
    sky.uInverseViewProj_ = glGetUniformLocation(p, "uInverseViewProj");
    sky.uEye_ = glGetUniformLocation(p, "uEye");
    sky.uHorizon_ = glGetUniformLocation(p, "uHorizon");
    sky.uTowardSun_ = glGetUniformLocation(p, "uTowardSun");
    sky.uBands_ = glGetUniformLocation(p, "uBands");
    return sky;
}

void Sky::Draw(const glm::mat4& viewProj, glm::vec3 eye, glm::vec3 horizon,
               glm::vec3 towardSun) const {
    const glm::mat4 inverse = glm::inverse(viewProj);
    glUseProgram(program_.get());
    glUniformMatrix4fv(uInverseViewProj_, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(uEye_, 1, glm::value_ptr(eye));
    glUniform3fv(uHorizon_, 1, glm::value_ptr(horizon));
    glUniform3fv(uTowardSun_, 1, glm::value_ptr(towardSun));
    glUniform1f(uBands_, static_cast<float>(kBands));
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    // The sky's depth equals that of a buffer cleared to 1, so GL_LESS would reject it on the
    // uncovered pixels too.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(empty_.get());
    // 32 bands have 33 rows of corners, so 66 vertices.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 2 * (kBands + 1));
    // Depth writes and GL_LESS are put back for later draws; culling and blending stay off.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

}  // namespace trainsim::desktop
