// Compiles and links the renderer's GLSL 330 programs; a failure says which stage and why.
#pragma once

#include <string>

#include "platform/desktop/gl/GlHandles.h"
#include "platform/runtime/Result.h"

namespace trainsim::desktop {

// Fails when a stage does not compile or the program does not link.
Result<GlProgram> BuildProgram(const char* vertexSource, const char* fragmentSource);

}  // namespace trainsim::desktop
