// The scene pass's programs: the lit one every shape and the track are drawn with (in three
// kinds: without shadows, with hard and with soft shadow edges), and the depth-only one that
// draws the shadow casters into the sun's map.
#pragma once

#include <string>

#include "platform/desktop/gl/GlHandles.h"
#include "platform/runtime/Result.h"

namespace trainsim::desktop {

enum class ShadowKind { None, Hard, Soft };

struct QualitySettings;
// The shadows a preset asks for.
ShadowKind ShadowsOf(const QualitySettings& quality);

struct LitProgram {
    GlProgram program;
    GLint uModel = -1, uNormalMatrix = -1, uViewProj = -1, uUvScale = -1, uTint = -1, uGlow = -1,
          uDepthPull = -1;
    GLint uTowardSun = -1, uSun = -1, uSky = -1, uGround = -1;
    GLint uFogEnd = -1, uFogColour = -1, uTexture = -1;
    GLint uSunViewProj = -1, uShadowMap = -1, uShadowTexel = -1, uShadowEnd = -1, uShadowBias = -1;
};

struct CasterProgram {
    GlProgram program;
    GLint uModel = -1, uViewProj = -1;
};

// Fail when the driver refuses them.
Result<LitProgram> BuildLitProgram(ShadowKind shadows);
Result<CasterProgram> BuildCasterProgram();

}  // namespace trainsim::desktop
