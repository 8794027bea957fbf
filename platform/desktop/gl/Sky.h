// A level's sky: from the haze at the horizon (the camera's clear colour, which distant things
// fade into) up to a deeper blue overhead, brighter towards the sun (whose disc the renderer
// draws in the scene). Drawn after the solid
// scene at the far plane, so that only the pixels nothing covers are shaded.
#pragma once

#include <glm/glm.hpp>

#include "platform/desktop/gl/GlHandles.h"
#include "platform/runtime/Result.h"

namespace trainsim::desktop {

class Sky {
public:
    static Result<Sky> Create();
    // Over what is drawn so far in the bound framebuffer's viewport; leaves depth as it was.
    void Draw(const glm::mat4& viewProj, glm::vec3 eye, glm::vec3 horizon,
              glm::vec3 towardSun) const;

private:
    GlProgram program_;
    GlVertexArray empty_;  ///< the bands are made from the vertex index alone
    GLint uInverseViewProj_ = -1, uEye_ = -1, uHorizon_ = -1, uTowardSun_ = -1, uBands_ = -1;
};

}  // namespace trainsim::desktop
