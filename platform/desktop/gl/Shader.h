// Compiles and links the renderer's GLSL 330 programs; a failure says which stage and why.
#pragma once

#include <string>

#include "platform/desktop/gl/GlHandles.h"

namespace trainsim::desktop {

// An empty program with `error` set when a stage does not compile or the program does not link.
GlProgram BuildProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

}  // namespace trainsim::desktop
