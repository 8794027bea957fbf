// The compile and link steps and their logs.
#include "platform/desktop/gl/Shader.h"

#include <vector>

namespace trainsim::desktop {

namespace {

// Each stage is compiled on its own, then both are attached to one program and linked; the status
// is asked after each step, and the driver's log becomes the text of the Failure. BuildProgram
// stops at the first error, so a broken vertex stage hides whatever is wrong in the fragment
// stage.
Result<GlShader> Compile(GLenum stage, const char* source) {
    GlShader shader(glCreateShader(stage));
    glShaderSource(shader.get(), 1, &source, nullptr);
    glCompileShader(shader.get());
    GLint ok = GL_FALSE;
    glGetShaderiv(shader.get(), GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        // GL writes no more than the size given, ending null included, so a log is cut at 2047
        // characters; the zeroed buffer reads as empty text if nothing is written.
        std::vector<char> log(2048);
        glGetShaderInfoLog(shader.get(), static_cast<GLsizei>(log.size()), nullptr, log.data());
        return Failure{std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                       " shader: " + log.data()};
    }
    return shader;
}

}  // namespace

Result<GlProgram> BuildProgram(const char* vertexSource, const char* fragmentSource) {
    const Result<GlShader> vs = Compile(GL_VERTEX_SHADER, vertexSource);
    if (!vs) {
        return Failure{vs.error()};
    }
    const Result<GlShader> fs = Compile(GL_FRAGMENT_SHADER, fragmentSource);
    if (!fs) {
        return Failure{fs.error()};
    }
    GlProgram program(glCreateProgram());
    glAttachShader(program.get(), vs.value().get());
    glAttachShader(program.get(), fs.value().get());
    glLinkProgram(program.get());
    GLint ok = GL_FALSE;
    glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        std::vector<char> log(2048);
        glGetProgramInfoLog(program.get(), static_cast<GLsizei>(log.size()), nullptr, log.data());
        return Failure{std::string("link: ") + log.data()};
    }
    return program;
}

}  // namespace trainsim::desktop
