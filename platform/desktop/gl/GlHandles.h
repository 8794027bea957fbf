// Owning handles for OpenGL objects: each frees its name when it goes, so nothing leaks when a
// draw path throws or a texture is replaced.
#pragma once

#include <utility>

#include <epoxy/gl.h>

namespace trainsim::desktop {

// One GL name and the call that frees it.
template <void (*Free)(GLuint)>
class GlName {
public:
    // A default handle holds 0, a name GL does not give out, so it owns nothing and its destructor
    // frees nothing.
    GlName() = default;
    // Takes over the name: nothing else may free it afterwards.
    explicit GlName(GLuint name) : name_(name) {}
    // Calls into GL unless empty, so the context must still be current when a handle that owns a
    // name goes.
    ~GlName() { Reset(); }
    // The source is left at 0, so that one handle frees the name and not both.
    GlName(GlName&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
    GlName& operator=(GlName&& other) noexcept {
        // Without this test a self-move would free the name it is meant to keep.
        if (this != &other) {
            Reset();
            name_ = std::exchange(other.name_, 0);
        }
        return *this;
    }
    // Two copies would each free the same name.
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;

    GLuint get() const { return name_; }
    explicit operator bool() const { return name_ != 0; }
    // Safe to repeat: the name is zeroed after the first call.
    void Reset() {
        if (name_ != 0) {
            Free(name_);
            name_ = 0;
        }
    }

private:
    GLuint name_ = 0;
};

namespace gl_free {
// These wrappers give GL's count-and-array calls the one-name signature that the Free parameter
// needs.
inline void Buffer(GLuint n) {
    glDeleteBuffers(1, &n);
}
inline void VertexArray(GLuint n) {
    glDeleteVertexArrays(1, &n);
}
inline void Texture(GLuint n) {
    glDeleteTextures(1, &n);
}
inline void Framebuffer(GLuint n) {
    glDeleteFramebuffers(1, &n);
}
inline void Renderbuffer(GLuint n) {
    glDeleteRenderbuffers(1, &n);
}
inline void Program(GLuint n) {
    glDeleteProgram(n);
}
// GL puts off deleting a shader that is still attached until its program lets go of it.
inline void Shader(GLuint n) {
    glDeleteShader(n);
}
inline void Sampler(GLuint n) {
    glDeleteSamplers(1, &n);
}
}  // namespace gl_free

using GlBuffer = GlName<gl_free::Buffer>;
using GlVertexArray = GlName<gl_free::VertexArray>;
using GlTexture = GlName<gl_free::Texture>;
using GlFramebuffer = GlName<gl_free::Framebuffer>;
using GlRenderbuffer = GlName<gl_free::Renderbuffer>;
using GlProgram = GlName<gl_free::Program>;
using GlShader = GlName<gl_free::Shader>;
using GlSampler = GlName<gl_free::Sampler>;

inline GlBuffer NewBuffer() {
    GLuint n = 0;
    glGenBuffers(1, &n);
    return GlBuffer(n);
}
inline GlVertexArray NewVertexArray() {
    GLuint n = 0;
    glGenVertexArrays(1, &n);
    return GlVertexArray(n);
}
inline GlTexture NewTexture() {
    GLuint n = 0;
    glGenTextures(1, &n);
    return GlTexture(n);
}
inline GlFramebuffer NewFramebuffer() {
    GLuint n = 0;
    glGenFramebuffers(1, &n);
    return GlFramebuffer(n);
}
inline GlRenderbuffer NewRenderbuffer() {
    GLuint n = 0;
    glGenRenderbuffers(1, &n);
    return GlRenderbuffer(n);
}
inline GlSampler NewSampler() {
    GLuint n = 0;
    glGenSamplers(1, &n);
    return GlSampler(n);
}

}  // namespace trainsim::desktop
