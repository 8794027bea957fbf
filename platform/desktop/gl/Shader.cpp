// The compile and link steps and their logs.
#include "platform/desktop/gl/Shader.h"

#include <vector>

namespace trainsim::desktop {

namespace {

GlShader Compile(GLenum stage, const char* source, std::string& error) {
    GlShader shader(glCreateShader(stage));
    glShaderSource(shader.get(), 1, &source, nullptr);
    glCompileShader(shader.get());
    GLint ok = GL_FALSE;
    glGetShaderiv(shader.get(), GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        std::vector<char> log(2048);
        glGetShaderInfoLog(shader.get(), static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                " shader: " + log.data();
        return {};
    }
    return shader;
}

}  // namespace

GlProgram BuildProgram(const char* vertexSource, const char* fragmentSource, std::string& error) {
    const GlShader vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    const GlShader fs = vs ? Compile(GL_FRAGMENT_SHADER, fragmentSource, error) : GlShader();
    if (!vs || !fs) {
        return {};
    }
    GlProgram program(glCreateProgram());
    glAttachShader(program.get(), vs.get());
    glAttachShader(program.get(), fs.get());
    glLinkProgram(program.get());
    GLint ok = GL_FALSE;
    glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        std::vector<char> log(2048);
        glGetProgramInfoLog(program.get(), static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string("link: ") + log.data();
        return {};
    }
    return program;
}

}  // namespace trainsim::desktop
