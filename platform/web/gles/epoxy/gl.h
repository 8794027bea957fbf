// The desktop renderer's GL, on WebGL2 (OpenGL ES 3.0): the renderer is written to the subset
// both share, and what differs is bridged here so that its sources build unchanged for the web.
// This folder is on the web build's include path only.
#pragma once

#include <GLES3/gl3.h>

#include <string>
#include <string_view>

// WebGL2 is a fixed version with no optional extensions the renderer asks about.
inline int epoxy_gl_version() {
    return 30;
}
inline bool epoxy_has_gl_extension(const char* /*name*/) {
    return false;
}

// No border colour in ES 3.0: the shadow map clamps to its edge, which its shader already keeps
// unshadowed (its border is the far plane).
#define GL_CLAMP_TO_BORDER GL_CLAMP_TO_EDGE
#define GL_TEXTURE_BORDER_COLOR 0x1004
inline void trainsim_web_TexParameterfv(GLenum target, GLenum name, const GLfloat* values) {
    if (name != GL_TEXTURE_BORDER_COLOR) {
        glTexParameterfv(target, name, values);
    }
}
#define glTexParameterfv trainsim_web_TexParameterfv

// The one draw buffer of a framebuffer, as ES names it.
inline void trainsim_web_DrawBuffer(GLenum buffer) {
    glDrawBuffers(1, &buffer);
}
#define glDrawBuffer trainsim_web_DrawBuffer

// The shaders are written as GLSL 3.30; ES 3.00 reads the same code once told its version and
// its default precisions.
inline void trainsim_web_ShaderSource(GLuint shader, GLsizei count, const GLchar* const* sources,
                                      const GLint* lengths) {
    std::string text;
    for (GLsizei i = 0; i < count; ++i) {
        text += lengths != nullptr && lengths[i] >= 0 ? std::string(sources[i], lengths[i])
                                                      : sources[i];
    }
    constexpr std::string_view kDesktop = "#version 330 core";
    if (const auto at = text.find(kDesktop); at != std::string::npos) {
        text.replace(at, kDesktop.size(),
                     "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                     "precision highp sampler2D;\nprecision highp sampler2DShadow;");
    }
    const GLchar* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
}
#define glShaderSource trainsim_web_ShaderSource
