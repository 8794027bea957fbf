// The scene pass: one program for every lit shape, a draw per visible mesh renderer.
#include "platform/desktop/SceneRenderer.h"

#include <algorithm>

#include <glm/gtc/type_ptr.hpp>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraSystem.h"
#include "platform/desktop/Shader.h"
#include "platform/runtime/MeshRenderer.h"
#include "platform/runtime/Runtime.h"
#include "platform/train/RailTrack.h"

namespace trainsim::desktop {

namespace {

// Draws the runtime's active meshes and rail tracks with OpenGL into whichever framebuffer is
// bound. Create compiles the shader and uploads one mesh per shape; each Draw then gathers the
// enabled renderers and tracks once and goes through the cameras in order, clearing and filling
// each one's part of the target. Rail meshes are built the first time a track is drawn and kept
// across frames, and entries whose track has gone are dropped at the start of the next Draw. Both
// calls need a current GL context.
constexpr const char* kSceneVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec2 uUvScale;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(transpose(inverse(uModel))) * aNormal;
    vUv = aUv * uUvScale;
    gl_Position = uViewProj * world;
}
)";

// An upward face gets 0.35 + 0.2 from the sky and about 0.65 * 0.81 from the sun, near 1.08 in
// all. Fog is squared to stay thin close by: halfway to uFogEnd it takes a quarter of the colour.
// Normals are turned round on back faces because culling is off.
constexpr const char* kSceneFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
uniform vec4 uTint;
uniform vec3 uSun;
uniform vec3 uEye;
uniform float uFogEnd;
uniform vec3 uFogColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float sun = max(dot(n, uSun), 0.0);
    float sky = 0.5 + 0.5 * n.y;
    vec4 albedo = texture(uTexture, vUv) * uTint;
    vec3 lit = albedo.rgb * (0.35 + 0.2 * sky + 0.65 * sun);
    float fog = clamp(distance(vWorld, uEye) / uFogEnd, 0.0, 1.0);
    fragColor = vec4(mix(lit, uFogColor, fog * fog), albedo.a);
}
)";

constexpr float kGauge = 1.435f;

// Large flat things (the ground) repeat their texture every few metres instead of stretching it.
glm::vec2 UvScaleFor(MeshShape shape, glm::vec3 scale) {
    // A plane scaled 100 by 40 repeats its texture 25 by 10 times; a side under 4 still shows it
    // once.
    if (shape == MeshShape::Plane) {
        return glm::max(glm::vec2(1.0f), glm::vec2(scale.x, scale.z) / 4.0f);
    }
    return glm::vec2(1.0f);
}

}  // namespace

std::unique_ptr<SceneRenderer> SceneRenderer::Create(std::string& error) {
    std::unique_ptr<SceneRenderer> r(new SceneRenderer());
    r->program_ = BuildProgram(kSceneVertex, kSceneFragment, error);
    if (!r->program_) {
        return nullptr;
    }
    const GLuint p = r->program_.get();
    r->uModel_ = glGetUniformLocation(p, "uModel");
    r->uViewProj_ = glGetUniformLocation(p, "uViewProj");
    r->uTint_ = glGetUniformLocation(p, "uTint");
    r->uUvScale_ = glGetUniformLocation(p, "uUvScale");
    r->uSun_ = glGetUniformLocation(p, "uSun");
    r->uEye_ = glGetUniformLocation(p, "uEye");
    r->uFogEnd_ = glGetUniformLocation(p, "uFogEnd");
    r->uFogColor_ = glGetUniformLocation(p, "uFogColor");
    r->uTexture_ = glGetUniformLocation(p, "uTexture");
    // Draw indexes shapes_ by the enum's value without a check, so each MeshShape a renderer can
    // hold must have its mesh stored here.
    r->shapes_[static_cast<std::size_t>(MeshShape::Box)] = GpuMesh(MakeBox());
    r->shapes_[static_cast<std::size_t>(MeshShape::Cylinder)] = GpuMesh(MakeCylinder(24));
    r->shapes_[static_cast<std::size_t>(MeshShape::Cone)] = GpuMesh(MakeCone(24));
    r->shapes_[static_cast<std::size_t>(MeshShape::Sphere)] = GpuMesh(MakeSphere(12, 24));
    r->shapes_[static_cast<std::size_t>(MeshShape::Plane)] = GpuMesh(MakePlane());
    return r;
}

const GpuMesh& SceneRenderer::RailsFor(RailTrack& track) {
    auto it = rails_.find(&track);
    // The key is an address, which a new track may reuse after an old one is destroyed; the stored
    // Ref tells them apart, and insert_or_assign then replaces the stale mesh. A track is sampled
    // only when its entry is made.
    if (it == rails_.end() || it->second.track.Get() != &track) {
        Rails rails{Ref<RailTrack>(track), GpuMesh(MakeRails(track.Sample(1.0f), kGauge))};
        it = rails_.insert_or_assign(&track, std::move(rails)).first;
    }
    return it->second.mesh;
}

void SceneRenderer::Draw(Runtime& runtime, glm::ivec2 size, const QualitySettings& quality) {
    std::erase_if(rails_, [](const auto& item) { return !item.second.track; });
    textures_.Prune();
    glViewport(0, 0, size.x, size.y);
    // glClear obeys the scissor box, so the test is switched off to blacken the whole target,
    // including parts no camera covers.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    auto* cameras = runtime.FindService<CameraSystem>();
    if (cameras == nullptr || size.x <= 0 || size.y <= 0) {
        return;
    }

    // The drawable things, gathered once for every camera.
    std::vector<MeshRenderer*> meshes;
    std::vector<RailTrack*> tracks;
    runtime.ForEachObject([&](GameObject& object) {
        if (!object.activeInHierarchy()) {
            return;
        }
        for (const auto& component : object.Components()) {
            if (!component->enabled()) {
                continue;
            }
            if (auto* mesh = dynamic_cast<MeshRenderer*>(component.get())) {
                meshes.push_back(mesh);
            } else if (auto* track = dynamic_cast<RailTrack*>(component.get())) {
                tracks.push_back(track);
            }
        }
    });

    glUseProgram(program_.get());
    // PostProcess::Composite switches the depth test off, so it is set again for each scene.
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(uTexture_, 0);
    const glm::vec3 sun = glm::normalize(glm::vec3(0.35f, 0.8f, 0.45f));
    glUniform3fv(uSun_, 1, glm::value_ptr(sun));

    for (const Ref<Camera>& ref : cameras->CamerasInDrawOrder()) {
        Camera* camera = ref.Get();
        if (camera == nullptr) {
            continue;
        }
        // The viewport is in fractions of the target: (0.5, 0, 0.5, 1) on 1280 by 720 gives x 640,
        // y 0, width 640, height 720.
        const glm::vec4 v = glm::clamp(camera->viewportRect, glm::vec4(0.0f), glm::vec4(1.0f));
        const GLint x = static_cast<GLint>(v.x * static_cast<float>(size.x));
        const GLint y = static_cast<GLint>(v.y * static_cast<float>(size.y));
        const GLsizei w = static_cast<GLsizei>(v.z * static_cast<float>(size.x));
        const GLsizei h = static_cast<GLsizei>(v.w * static_cast<float>(size.y));
        // Also keeps the aspect ratio below from dividing by zero.
        if (w <= 0 || h <= 0) {
            continue;
        }
        glViewport(x, y, w, h);
        // The viewport does not limit glClear; without the scissor each camera would wipe what
        // earlier ones drew elsewhere.
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
        const Color c = camera->clearColor;
        glClearColor(c.r, c.g, c.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        const float aspect = static_cast<float>(w) / static_cast<float>(h);
        const glm::mat4 viewProj = camera->ProjectionMatrix(aspect) * camera->ViewMatrix();
        const glm::vec3 eye = camera->gameObject().transform().Position();
        // Fog is complete at the nearer of the two limits and takes the clear colour, so what lies
        // beyond it has already faded into the background.
        const float fogEnd = std::min(quality.drawDistance, camera->farClip);
        glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(uEye_, 1, glm::value_ptr(eye));
        glUniform1f(uFogEnd_, fogEnd);
        glUniform3f(uFogColor_, c.r, c.g, c.b);

        for (MeshRenderer* mesh : meshes) {
            const Transform& t = mesh->gameObject().transform();
            const glm::vec3 scale = t.LossyScale();
            // Beyond the draw distance, small things go; the ground reaches it anyway.
            const float reach = 0.5f * std::max({scale.x, scale.y, scale.z});
            // Half the largest side stands in for the size: scale (2, 6, 4) gives a reach of 3, so
            // with fogEnd 600 the mesh is kept up to 603 from the eye.
            if (glm::distance(t.Position(), eye) - reach > fogEnd) {
                continue;
            }
            Color tint = mesh->color;
            Texture* texture = nullptr;
            if (Material* material = mesh->material.Get()) {
                tint = {tint.r * material->color.r, tint.g * material->color.g,
                        tint.b * material->color.b, tint.a * material->color.a};
                texture = material->mainTexture.Get();
            }
            glBindTexture(GL_TEXTURE_2D, textures_.Get(texture));
            const glm::mat4 model = t.LocalToWorld();
            glUniformMatrix4fv(uModel_, 1, GL_FALSE, glm::value_ptr(model));
            glUniform4f(uTint_, tint.r, tint.g, tint.b, tint.a);
            const glm::vec2 uv = UvScaleFor(mesh->mesh, scale);
            glUniform2f(uUvScale_, uv.x, uv.y);
            shapes_[static_cast<std::size_t>(mesh->mesh)].Draw();
        }

        // Rails are steel-grey whatever the level's theme.
        glBindTexture(GL_TEXTURE_2D, textures_.White());
        glUniform4f(uTint_, 0.42f, 0.38f, 0.36f, 1.0f);
        glUniform2f(uUvScale_, 1.0f, 1.0f);
        for (RailTrack* track : tracks) {
            // The sampled points are drawn as world positions, so the model matrix must be reset
            // from the last mesh's.
            const glm::mat4 identity(1.0f);
            glUniformMatrix4fv(uModel_, 1, GL_FALSE, glm::value_ptr(identity));
            RailsFor(*track).Draw();
        }
    }
    // Left on, the last camera's box would clip whatever is drawn next.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

}  // namespace trainsim::desktop
