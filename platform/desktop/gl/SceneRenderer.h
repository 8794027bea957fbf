// Draws the scene through every enabled camera, lowest depth first, each into its viewport:
// the mesh renderers' shapes and the rails in their materials, lit by the sun and the sky,
// shaded by the sun's shadow map at the presets that ask for shadows.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/desktop/gl/BoardLettering.h"
#include "platform/desktop/gl/GpuMesh.h"
#include "platform/desktop/gl/MergedParts.h"
#include "platform/desktop/gl/Quality.h"
#include "platform/desktop/gl/SceneShaders.h"
#include "platform/desktop/gl/ShadowMap.h"
#include "platform/desktop/gl/ShapeDraws.h"
#include "platform/desktop/gl/Sky.h"
#include "platform/desktop/gl/Terrain.h"
#include "platform/desktop/gl/TextureCache.h"
#include "platform/desktop/gl/TrackMeshes.h"
#include "platform/desktop/gl/WorldDressing.h"
#include "platform/desktop/gl/WorldLooks.h"
#include "platform/runtime/Result.h"

namespace trainsim {
class Camera;
class RailTrack;
class Runtime;
}  // namespace trainsim

namespace trainsim::desktop {

struct SunView;

class SceneRenderer {
public:
    // Fails when the shaders do not build.
    static Result<std::unique_ptr<SceneRenderer>> Create();

    // Draws into `framebuffer` of `size` pixels; clears to black when no camera is on.
    void Draw(Runtime& runtime, GLuint framebuffer, glm::ivec2 size,
              const QualitySettings& quality);
    TextureCache& textures() { return textures_; }
    // The draws of the last frame's lit passes (shapes, track pieces, sky), shadows left out.
    int DrawCalls() const { return drawCalls_; }
    // The rails can be left out, to see a picture with and without them.
    void ShowRails(bool shown) { railsShown_ = shown; }
    // The hills beside the line can be left out too (the flat ground plane shows instead).
    void ShowRelief(bool shown) { terrain_.shown = shown; }
    // The font the station boards are lettered in.
    void SetBoardFont(std::shared_ptr<const FontAtlas> font) {
        lettering_.SetFont(std::move(font));
    }

private:
    // Where a camera draws, and with what it sees.
    struct View {
        glm::ivec4 viewport{0};
        glm::mat4 viewProj{1.0f};
        glm::vec3 eye{0.0f};
        float drawDistance = 0.0f;
        glm::vec3 fog{0.0f};
    };

    SceneRenderer() = default;
    // Draws one of each kind of the scene's draws into a pixel of `framebuffer`, once for each
    // target and kind of shadows, before the first picture that draws in them.
    void Rehearse(GLuint framebuffer, const QualitySettings& quality);
    void DrawCamera(Camera& camera, GLuint framebuffer, glm::ivec2 size,
                    const QualitySettings& quality);
    // The lit program of these shadows in use, with the shadow map bound to it if it reads one.
    const LitProgram& UseLit(ShadowKind shadows);
    // The shadow map bound and cleared, the casters' program and state set for the sun's view.
    void BeginCasters(int mapSize, const glm::mat4& viewProj);
    SunView DrawShadowCasters(const Camera& camera, const View& view,
                              const QualitySettings& quality);
    void DrawLit(const View& view, const LitProgram& lit);
    void DrawShape(const LitProgram& lit, const ShapeDraw& draw);
    void DrawSun(const View& view, const LitProgram& lit, glm::vec3 towardSun);
    void DrawTracks(const View& view, const LitProgram& lit);
    // The looks file, read the first time the scene is drawn with the game's assets.
    const WorldLooks& Looks(Runtime& runtime);

    std::array<LitProgram, 3> lit_;  ///< in ShadowKind order
    CasterProgram caster_;
    std::array<GpuMesh, 5> shapes_;  ///< in MeshShape order
    TrackMeshes tracks_;
    Terrain terrain_;
    BoardLettering lettering_;
    TextureCache textures_;
    ShadowMap shadowMap_;
    // For the materials' patterns: the nearest texel of the nearest level. They are drawn as
    // blocks of flat colour, so blending four texels changes next to nothing on screen, and a
    // software renderer reads a quarter as many.
    GlSampler patternSampler_;
    Sky sky_;
    WorldLooks looks_;
    bool looksRead_ = false;
    bool railsShown_ = true;
    Dressed dressed_;
    std::unique_ptr<MergedParts> merged_;
    std::vector<ShapeDraw> dressing_;
    std::vector<glm::vec3> eyes_;  ///< the cameras', this frame
    std::vector<bool> eyeInside_;  ///< of the dressing's shells, for the camera being drawn

    // This frame's drawables, and those one camera sees, in its order.
    std::vector<ShapeDraw> draws_;
    std::vector<RailTrack*> railTracks_;
    std::vector<const ShapeDraw*> visible_;
    // What the last draw left bound, so that a run of alike draws changes nothing.
    GLuint boundTexture_ = 0;
    bool patternBound_ = false;
    bool mirroredBound_ = false;
    int drawCalls_ = 0;
    std::vector<std::pair<GLuint, ShadowKind>> rehearsed_;  ///< targets and shadows
};

}  // namespace trainsim::desktop
