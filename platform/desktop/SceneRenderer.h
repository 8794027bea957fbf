// Draws the scene through every enabled camera, lowest depth first, each into its viewport:
// the mesh renderers' shapes and the rails, lit by a sun and the sky, in their materials.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>

#include <glm/vec2.hpp>

#include "platform/desktop/GpuMesh.h"
#include "platform/desktop/Quality.h"
#include "platform/desktop/TextureCache.h"

namespace trainsim {
class RailTrack;
class Runtime;
}  // namespace trainsim

namespace trainsim::desktop {

class SceneRenderer {
public:
    // Null with `error` set when the shaders do not build.
    static std::unique_ptr<SceneRenderer> Create(std::string& error);

    // Draws into the bound framebuffer of `size` pixels; clears to black when no camera is on.
    void Draw(Runtime& runtime, glm::ivec2 size, const QualitySettings& quality);
    TextureCache& textures() { return textures_; }

private:
    SceneRenderer() = default;
    const GpuMesh& RailsFor(RailTrack& track);

    GlProgram program_;
    GLint uModel_ = -1, uViewProj_ = -1, uTint_ = -1, uUvScale_ = -1, uSun_ = -1, uEye_ = -1,
          uFogEnd_ = -1, uFogColor_ = -1, uTexture_ = -1;
    std::array<GpuMesh, 5> shapes_;  ///< in MeshShape order
    struct Rails {
        Ref<RailTrack> track;
        GpuMesh mesh;
    };
    std::unordered_map<const RailTrack*, Rails> rails_;
    TextureCache textures_;
};

}  // namespace trainsim::desktop
