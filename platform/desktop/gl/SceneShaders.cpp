// The GLSL of the scene pass and where its uniforms are.
#include "platform/desktop/gl/SceneShaders.h"

#include "platform/desktop/gl/Quality.h"
#include "platform/desktop/gl/Shader.h"

namespace trainsim::desktop {

namespace {

// The light is worked out at the vertices (the shapes are flat-faced or gently curved) and
// the fog and the shadows' reach by the view depth the rasteriser gives anyway: what a software
// renderer spends most on is what each pixel interpolates and computes.
constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform vec2 uUvScale;
uniform vec3 uTowardSun;
uniform vec3 uSky;
uniform vec3 uGround;
uniform float uDepthPull;  // towards the eye, in depth units: a constant step that far away
                           // spans metres, as the depth buffer's own steps do
out vec4 vLight;  // the sky's light, and how squarely the sun falls
out vec2 vUv;
#if SHADOW_TAPS > 0
uniform mat4 uSunViewProj;
out vec3 vSunMap;
#endif
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal);
    vLight = vec4(mix(uGround, uSky, 0.5 + 0.5 * n.y), max(dot(n, uTowardSun), 0.0));
    vUv = aUv * uUvScale;
#if SHADOW_TAPS > 0
    vSunMap = (uSunViewProj * world).xyz * 0.5 + 0.5;
#endif
    gl_Position = uViewProj * world;
    gl_Position.z -= uDepthPull * gl_Position.w;
}
)";

// Depth is the reciprocal of gl_FragCoord.w, so the vertex shader's depth pull, which changes only
// z, moves neither fog nor shadows. Faces turned from the sun skip the map. With uShadowEnd at
// 100, shadows are full up to 80 and half faded at 90. Fog is squared: halfway to uFogEnd a plain
// surface takes a quarter of the fog colour, and at the end all of it, where a fully glowing one
// takes 0.3 squared, 0.09.
constexpr const char* kLitFragment = R"(
in vec4 vLight;
in vec2 vUv;
uniform vec4 uTint;
uniform float uGlow;
uniform vec3 uSun;
uniform float uFogEnd;
uniform vec3 uFogColour;
uniform sampler2D uTexture;
out vec4 fragColor;
#if SHADOW_TAPS > 0
in vec3 vSunMap;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform float uShadowEnd;
uniform float uShadowBias;

// How much of the sun reaches this point: each tap compares four texels of the map (at its
// one level: no derivatives to work out).
float SunReaches(float depth) {
    if (depth >= uShadowEnd) return 1.0;
    vec3 p = vec3(vSunMap.xy, vSunMap.z - uShadowBias);
#if SHADOW_TAPS == 1
    float lit = textureLod(uShadowMap, p, 0.0);
#else
    float d = 0.75 * uShadowTexel;
    float lit = 0.25 * (textureLod(uShadowMap, p + vec3(-d, -d, 0.0), 0.0) +
                        textureLod(uShadowMap, p + vec3(d, -d, 0.0), 0.0) +
                        textureLod(uShadowMap, p + vec3(-d, d, 0.0), 0.0) +
                        textureLod(uShadowMap, p + vec3(d, d, 0.0), 0.0));
#endif
    // Faded out towards the end of their reach rather than stopping at a line.
    return mix(lit, 1.0, smoothstep(0.8 * uShadowEnd, uShadowEnd, depth));
}
#endif
void main() {
    float depth = 1.0 / gl_FragCoord.w;  // metres ahead of the camera
    float direct = vLight.w;
#if SHADOW_TAPS > 0
    if (direct > 0.0) direct *= SunReaches(depth);
#endif
    vec4 albedo = texture(uTexture, vUv) * uTint;
    vec3 lit = mix(albedo.rgb * (vLight.rgb + uSun * direct), albedo.rgb, uGlow);
    // A lamp shines through the haze that hides what it stands on.
    float fog = clamp(depth / uFogEnd, 0.0, 1.0) * (1.0 - 0.7 * uGlow);
    fragColor = vec4(mix(lit, uFogColour, fog * fog), albedo.a);
}
)";

// Carries its own version line because it is compiled as it stands, while the lit sources get
// theirs from BuildLitProgram. Position sits at location 0 as in the lit vertex shader, so the
// same meshes serve both passes.
constexpr const char* kCasterVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0)); }
)";

// Depth only: nothing is written but the depth the rasteriser makes anyway.
constexpr const char* kCasterFragment = R"(#version 330 core
void main() {}
)";

// The value becomes SHADOW_TAPS: 0 compiles the shadow code out, 1 takes the single lookup, and
// anything else takes the branch with four fixed offsets. A larger number here would therefore not
// add lookups unless the shader changes too.
int Taps(ShadowKind shadows) {
    switch (shadows) {
        case ShadowKind::None:
            return 0;
        case ShadowKind::Hard:
            return 1;
        case ShadowKind::Soft:
            return 4;
    }
    // Reached only by a value outside the enumerators, which then gets the shader without shadows.
    return 0;
}

}  // namespace

// DrawCamera uses this one answer both to decide whether the sun's map is drawn and to pick the
// lit program that reads it, so the two agree.
ShadowKind ShadowsOf(const QualitySettings& quality) {
    // A map size of zero or less counts as no shadows, which also keeps DrawCamera from dividing
    // by it for uShadowTexel.
    if (!quality.shadows || quality.shadowMapSize <= 0) {
        return ShadowKind::None;
    }
    return quality.softShadows ? ShadowKind::Soft : ShadowKind::Hard;
}

Result<LitProgram> BuildLitProgram(ShadowKind shadows) {
    // GLSL wants the version line ahead of any other code, so the define follows it and the body
    // comes last. Soft gives "#define SHADOW_TAPS 4".
    const std::string head =
        "#version 330 core\n#define SHADOW_TAPS " + std::to_string(Taps(shadows)) + "\n";
    // Both stages need the same head: vSunMap is declared under the same condition in each, and a
    // fragment input the vertex stage does not write would fail to link.
    const std::string vertex = head + kLitVertex;
    const std::string fragment = head + kLitFragment;
    Result<GlProgram> built = BuildProgram(vertex.c_str(), fragment.c_str());
    if (!built) {
        return Failure{built.error()};
    }
    LitProgram lit;
    lit.program = std::move(built).value();
    const GLuint p = lit.program.get();
    // Locations belong to this program alone, and the three kinds may number theirs differently,
    // so set uniforms through the LitProgram in use.
    lit.uModel = glGetUniformLocation(p, "uModel");
    lit.uNormalMatrix = glGetUniformLocation(p, "uNormalMatrix");
    lit.uViewProj = glGetUniformLocation(p, "uViewProj");
    lit.uUvScale = glGetUniformLocation(p, "uUvScale");
    lit.uTint = glGetUniformLocation(p, "uTint");
    lit.uGlow = glGetUniformLocation(p, "uGlow");
    lit.uDepthPull = glGetUniformLocation(p, "uDepthPull");
    lit.uTowardSun = glGetUniformLocation(p, "uTowardSun");
    lit.uSun = glGetUniformLocation(p, "uSun");
    lit.uSky = glGetUniformLocation(p, "uSky");
    lit.uGround = glGetUniformLocation(p, "uGround");
    lit.uFogEnd = glGetUniformLocation(p, "uFogEnd");
    lit.uFogColour = glGetUniformLocation(p, "uFogColour");
    lit.uTexture = glGetUniformLocation(p, "uTexture");
    // Without shadows these five are not in the source and stay at -1, which glUniform calls
    // ignore.
    lit.uSunViewProj = glGetUniformLocation(p, "uSunViewProj");
    lit.uShadowMap = glGetUniformLocation(p, "uShadowMap");
    lit.uShadowTexel = glGetUniformLocation(p, "uShadowTexel");
    lit.uShadowEnd = glGetUniformLocation(p, "uShadowEnd");
    lit.uShadowBias = glGetUniformLocation(p, "uShadowBias");
    return lit;
}

// One caster program serves hard and soft shadows alike, since they differ only in how the map is
// read.
Result<CasterProgram> BuildCasterProgram() {
    Result<GlProgram> built = BuildProgram(kCasterVertex, kCasterFragment);
    if (!built) {
        return Failure{built.error()};
    }
    CasterProgram caster;
    caster.program = std::move(built).value();
    caster.uModel = glGetUniformLocation(caster.program.get(), "uModel");
    caster.uViewProj = glGetUniformLocation(caster.program.get(), "uViewProj");
    return caster;
}

}  // namespace trainsim::desktop
