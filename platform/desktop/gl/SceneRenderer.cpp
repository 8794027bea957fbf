// The scene pass: per camera, the sun's shadow map when the preset asks for it, then the
// visible shapes and track pieces in an order that keeps state changes and hidden shading few.
#include "platform/desktop/gl/SceneRenderer.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraSystem.h"
#include "platform/desktop/gl/Daylight.h"
#include "platform/desktop/gl/SunView.h"
#include "platform/runtime/Assets.h"
#include "platform/runtime/Runtime.h"
#include "platform/train/RailTrack.h"

namespace trainsim::desktop {

namespace {

// Beyond this, rails and sleepers are thinner than a pixel: only the bed is drawn.
constexpr float kTrackDetailDistance = 200.0f;
// How far towards the sun a caster may stand off the shadowed ground (the tallest mountain).
constexpr float kCasterReach = 250.0f;
// Of a metre: how far a point must lie behind a caster's far side to be in its shadow.
constexpr float kShadowBias = 0.04f;

// Depth pulls of the track's layers (see DrawTracks).
constexpr float kBedPull = 1.5e-5f;
constexpr float kSleeperPull = 2.2e-5f;
constexpr float kRailPull = 3.0e-5f;

constexpr glm::vec4 kSunColour{1.0f, 0.96f, 0.84f, 1.0f};
constexpr glm::vec4 kRailColour{0.55f, 0.53f, 0.50f, 1.0f};
constexpr glm::vec4 kRailTopColour{0.70f, 0.69f, 0.66f, 1.0f};
constexpr glm::vec4 kSleeperColour{0.38f, 0.29f, 0.22f, 1.0f};
constexpr glm::vec4 kBedColour{0.47f, 0.44f, 0.40f, 1.0f};

float DistanceTo(const Sphere& sphere, glm::vec3 eye) {
    return glm::distance(sphere.centre, eye) - sphere.radius;
}

}  // namespace

Result<std::unique_ptr<SceneRenderer>> SceneRenderer::Create() {
    std::unique_ptr<SceneRenderer> r(new SceneRenderer());
    for (const ShadowKind kind : {ShadowKind::None, ShadowKind::Hard, ShadowKind::Soft}) {
        Result<LitProgram> lit = BuildLitProgram(kind);
        if (!lit) {
            return Failure{lit.error()};
        }
        r->lit_[static_cast<std::size_t>(kind)] = std::move(lit).value();
    }
    Result<CasterProgram> caster = BuildCasterProgram();
    if (!caster) {
        return Failure{caster.error()};
    }
    r->caster_ = std::move(caster).value();
    Result<Sky> sky = Sky::Create();
    if (!sky) {
        return Failure{sky.error()};
    }
    r->sky_ = std::move(sky).value();
    r->patternSampler_ = NewSampler();
    const GLuint sampler = r->patternSampler_.get();
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
    r->merged_ = std::make_unique<MergedParts>(r->textures_.White());
    r->shapes_[static_cast<std::size_t>(MeshShape::Box)] = GpuMesh(MakeBox());
    r->shapes_[static_cast<std::size_t>(MeshShape::Cylinder)] = GpuMesh(MakeCylinder(24));
    r->shapes_[static_cast<std::size_t>(MeshShape::Cone)] = GpuMesh(MakeCone(24));
    r->shapes_[static_cast<std::size_t>(MeshShape::Sphere)] = GpuMesh(MakeSphere(12, 24));
    r->shapes_[static_cast<std::size_t>(MeshShape::Plane)] = GpuMesh(MakePlane());
    return r;
}

void SceneRenderer::Draw(Runtime& runtime, GLuint framebuffer, glm::ivec2 size,
                         const QualitySettings& quality) {
    tracks_.Prune();
    textures_.Prune();
    terrain_.Prune();
    lettering_.Prune();
    drawCalls_ = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    auto* cameras = runtime.FindService<CameraSystem>();
    std::vector<Ref<Camera>> order;
    if (cameras != nullptr && size.x > 0 && size.y > 0) {
        order = cameras->CamerasInDrawOrder();
    }
    // On frames with no camera too (a menu): the first level's first picture then costs no more
    // than any other's.
    if (size.x > 0 && size.y > 0) {
        Rehearse(framebuffer, quality);
    }
    // Black around the cameras' pictures, unless the first one covers it all anyway.
    const Camera* first = order.empty() ? nullptr : order.front().Get();
    if (first == nullptr || first->viewportRect != glm::vec4(0.0f, 0.0f, 1.0f, 1.0f)) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (order.empty()) {
        return;
    }
    dressing_.clear();
    merged_->Prune();
    DressScene(runtime, Looks(runtime), *merged_, dressed_, dressing_, &lettering_);
    GatherScene(runtime, textures_, draws_, railTracks_, &dressed_);
    terrain_.Raise(dressed_.lines, draws_);
    draws_.insert(draws_.end(), dressing_.begin(), dressing_.end());
    eyes_.clear();
    for (const Ref<Camera>& ref : order) {
        if (const Camera* camera = ref.Get()) {
            eyes_.push_back(camera->gameObject().transform().Position());
        }
    }
    terrain_.Settle(dressed_, *merged_, eyes_, draws_);
    for (const Ref<Camera>& ref : order) {
        if (Camera* camera = ref.Get()) {
            DrawCamera(*camera, framebuffer, size, quality);
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glFrontFace(GL_CCW);
    glDepthMask(GL_TRUE);
    glEnable(GL_BLEND);
    glBindVertexArray(0);
    // The UI samples its pictures smoothly, as their textures say.
    glBindSampler(0, 0);
}

void SceneRenderer::DrawCamera(Camera& camera, GLuint framebuffer, glm::ivec2 size,
                               const QualitySettings& quality) {
    const glm::vec4 v = glm::clamp(camera.viewportRect, glm::vec4(0.0f), glm::vec4(1.0f));
    View view;
    view.viewport = {static_cast<GLint>(v.x * static_cast<float>(size.x)),
                     static_cast<GLint>(v.y * static_cast<float>(size.y)),
                     static_cast<GLsizei>(v.z * static_cast<float>(size.x)),
                     static_cast<GLsizei>(v.w * static_cast<float>(size.y))};
    if (view.viewport.z <= 0 || view.viewport.w <= 0) {
        return;
    }
    const float aspect = static_cast<float>(view.viewport.z) / static_cast<float>(view.viewport.w);
    view.viewProj = camera.ProjectionMatrix(aspect) * camera.ViewMatrix();
    view.eye = camera.gameObject().transform().Position();
    view.drawDistance = std::min(quality.drawDistance, camera.farClip);
    view.fog = {camera.clearColor.r, camera.clearColor.g, camera.clearColor.b};

    // What this camera sees, and within the preset's draw distance.
    const ViewVolume volume(view.viewProj);
    visible_.clear();
    // From the driver's seat the eye is inside the locomotive: none of it is in the way.
    eyeInside_.assign(dressed_.shells.size(), false);
    for (std::size_t i = 0; i < dressed_.shells.size(); ++i) {
        eyeInside_[i] = dressed_.shells[i].Holds(view.eye);
    }
    for (const ShapeDraw& draw : draws_) {
        if (draw.shell >= 0 && eyeInside_[static_cast<std::size_t>(draw.shell)]) {
            continue;
        }
        const float reach =
            draw.reach > 0.0f ? std::min(draw.reach, view.drawDistance) : view.drawDistance;
        const float away = DistanceTo(draw.bounds, view.eye);
        if (away <= reach && (draw.from <= 0.0f || away >= draw.from) &&
            volume.Touches(draw.bounds)) {
            visible_.push_back(&draw);
        }
    }
    OrderForCamera(visible_, view.eye);

    const ShadowKind shadows = ShadowsOf(quality);
    SunView sun;
    if (shadows != ShadowKind::None) {
        sun = DrawShadowCasters(camera, view, quality);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(view.viewport.x, view.viewport.y, view.viewport.z, view.viewport.w);
    const bool whole = view.viewport == glm::ivec4(0, 0, size.x, size.y);
    if (whole) {
        glDisable(GL_SCISSOR_TEST);
    } else {
        glEnable(GL_SCISSOR_TEST);
        glScissor(view.viewport.x, view.viewport.y, view.viewport.z, view.viewport.w);
    }
    glClearColor(view.fog.r, view.fog.g, view.fog.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const LitProgram& lit = UseLit(shadows);
    if (shadows != ShadowKind::None) {
        glUniformMatrix4fv(lit.uSunViewProj, 1, GL_FALSE, glm::value_ptr(sun.viewProj));
        glUniform1f(lit.uShadowTexel, 1.0f / static_cast<float>(quality.shadowMapSize));
        glUniform1f(lit.uShadowEnd, std::min(quality.shadowDistance, view.drawDistance));
        glUniform1f(lit.uShadowBias, sun.depthRange > 0.0f ? kShadowBias / sun.depthRange : 0.0f);
    }
    DrawLit(view, lit);
}

SunView SceneRenderer::DrawShadowCasters(const Camera& camera, const View& view,
                                         const QualitySettings& quality) {
    const Transform& placed = camera.gameObject().transform();
    const Lens lens{view.eye, placed.Rotation(), std::clamp(camera.fieldOfView, 1.0f, 179.0f),
                    static_cast<float>(view.viewport.z) / static_cast<float>(view.viewport.w)};
    const float reach = std::min(quality.shadowDistance, view.drawDistance);
    const float nearest = std::clamp(camera.nearClip, 0.01f, reach * 0.5f);
    const SunView sun = FitSunView(SliceCorners(lens, nearest, reach), TheDaylight().towardSun,
                                   quality.shadowMapSize, kCasterReach);

    BeginCasters(quality.shadowMapSize, sun.viewProj);
    const ViewVolume sunVolume(sun.viewProj);
    for (const ShapeDraw& draw : draws_) {
        if (!draw.castsShadow || draw.seeThrough || !sunVolume.Touches(draw.bounds) ||
            (draw.reach > 0.0f && DistanceTo(draw.bounds, view.eye) > draw.reach)) {
            continue;
        }
        glFrontFace(draw.mirrored ? GL_CCW : GL_CW);
        glUniformMatrix4fv(caster_.uModel, 1, GL_FALSE, glm::value_ptr(draw.model));
        (draw.mesh != nullptr ? *draw.mesh : shapes_[static_cast<std::size_t>(draw.shape)]).Draw();
    }
    glCullFace(GL_BACK);
    return sun;
}

const LitProgram& SceneRenderer::UseLit(ShadowKind shadows) {
    const LitProgram& lit = lit_[static_cast<std::size_t>(shadows)];
    glUseProgram(lit.program.get());
    if (shadows != ShadowKind::None) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowMap_.texture());
        glUniform1i(lit.uShadowMap, 1);
    }
    return lit;
}

void SceneRenderer::BeginCasters(int mapSize, const glm::mat4& viewProj) {
    shadowMap_.Begin(mapSize);
    glUseProgram(caster_.program.get());
    glUniformMatrix4fv(caster_.uViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Only the faces turned from the sun go in the map: the lit faces never shade themselves,
    // and the ground, all of whose face is lit, casts nothing.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
}

void SceneRenderer::DrawLit(const View& view, const LitProgram& lit) {
    const Daylight day = TheDaylight();
    glUniformMatrix4fv(lit.uViewProj, 1, GL_FALSE, glm::value_ptr(view.viewProj));
    glUniform1f(lit.uFogEnd, view.drawDistance);
    glUniform3fv(lit.uFogColour, 1, glm::value_ptr(view.fog));
    glUniform3fv(lit.uTowardSun, 1, glm::value_ptr(day.towardSun));
    glUniform3fv(lit.uSun, 1, glm::value_ptr(day.sun));
    glUniform3fv(lit.uSky, 1, glm::value_ptr(day.sky));
    glUniform3fv(lit.uGround, 1, glm::value_ptr(day.ground));
    glUniform1i(lit.uTexture, 0);
    glUniform1f(lit.uDepthPull, 0.0f);
    glActiveTexture(GL_TEXTURE0);
    boundTexture_ = 0;
    glBindTexture(GL_TEXTURE_2D, 0);
    patternBound_ = false;
    glBindSampler(0, 0);

    // The world is left-handed: a face whose right-hand normal points out of the shape shows
    // clockwise on screen.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    mirroredBound_ = false;

    auto next = visible_.begin();
    const auto solidUntil = [&](bool ground) {
        for (; next != visible_.end() && !(*next)->seeThrough &&
               ((*next)->shape == MeshShape::Plane) == ground;
             ++next) {
            DrawShape(lit, **next);
        }
    };
    solidUntil(false);
    DrawTracks(view, lit);
    // A plane is a single face that may be seen from either side (lit as from its front).
    glDisable(GL_CULL_FACE);
    solidUntil(true);
    // A level (a scene with a line) has a sky; any other scene keeps its camera's plain colour.
    if (!railTracks_.empty()) {
        sky_.Draw(view.viewProj, view.eye, view.fog, day.towardSun);
        glUseProgram(lit.program.get());
        glBindVertexArray(0);
        DrawSun(view, lit, day.towardSun);
    }
    if (next != visible_.end()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (; next != visible_.end(); ++next) {
            DrawShape(lit, **next);
        }
        glDepthMask(GL_TRUE);
    }
}

void SceneRenderer::DrawSun(const View& view, const LitProgram& lit, glm::vec3 towardSun) {
    // Inside the draw distance, so that the far plane does not cut it; a glowing disc there
    // is as big as the sun seen from the ground.
    const float away = 0.9f * view.drawDistance;
    ShapeDraw sun;
    sun.shape = MeshShape::Sphere;
    sun.texture = textures_.White();
    sun.tint = kSunColour;
    sun.glow = 1.0f;
    sun.model = glm::scale(glm::translate(glm::mat4(1.0f), view.eye + towardSun * away),
                           glm::vec3(0.03f * away));
    DrawShape(lit, sun);
}

void SceneRenderer::DrawShape(const LitProgram& lit, const ShapeDraw& draw) {
    if (draw.texture != boundTexture_) {
        boundTexture_ = draw.texture;
        glBindTexture(GL_TEXTURE_2D, draw.texture);
    }
    if (draw.pattern != patternBound_) {
        patternBound_ = draw.pattern;
        glBindSampler(0, draw.pattern ? patternSampler_.get() : 0);
    }
    if (draw.mirrored != mirroredBound_) {
        mirroredBound_ = draw.mirrored;
        glFrontFace(draw.mirrored ? GL_CCW : GL_CW);
    }
    glUniformMatrix4fv(lit.uModel, 1, GL_FALSE, glm::value_ptr(draw.model));
    glUniformMatrix3fv(lit.uNormalMatrix, 1, GL_FALSE, glm::value_ptr(draw.normalMatrix));
    glUniform4fv(lit.uTint, 1, glm::value_ptr(draw.tint));
    glUniform1f(lit.uGlow, draw.glow);
    glUniform2fv(lit.uUvScale, 1, glm::value_ptr(draw.uvScale));
    ++drawCalls_;
    (draw.mesh != nullptr ? *draw.mesh : shapes_[static_cast<std::size_t>(draw.shape)]).Draw();
}

void SceneRenderer::DrawTracks(const View& view, const LitProgram& lit) {
    if (railTracks_.empty()) {
        return;
    }
    if (boundTexture_ != textures_.White()) {
        boundTexture_ = textures_.White();
        glBindTexture(GL_TEXTURE_2D, boundTexture_);
    }
    if (mirroredBound_) {
        mirroredBound_ = false;
        glFrontFace(GL_CW);
    }
    const glm::mat4 identity(1.0f);
    const glm::mat3 upright(1.0f);
    glUniformMatrix4fv(lit.uModel, 1, GL_FALSE, glm::value_ptr(identity));
    glUniformMatrix3fv(lit.uNormalMatrix, 1, GL_FALSE, glm::value_ptr(upright));
    glUniform2f(lit.uUvScale, 1.0f, 1.0f);
    glUniform1f(lit.uGlow, 0.0f);
    const ViewVolume volume(view.viewProj);
    const float detail = std::min(kTrackDetailDistance, view.drawDistance);
    std::vector<const TrackPieceMeshes*> near;
    std::vector<const TrackPieceMeshes*> far;
    std::vector<const TrackChunkMeshes*> farChunks;
    for (RailTrack* track : railTracks_) {
        const TrackLayout& laid = tracks_.For(*track);
        for (const TrackChunkMeshes& chunk : laid.chunks) {
            const float chunkAway = DistanceTo(chunk.bounds, view.eye);
            if (chunkAway > view.drawDistance || !volume.Touches(chunk.bounds)) {
                continue;
            }
            if (chunkAway > detail) {
                farChunks.push_back(&chunk);
                continue;
            }
            for (std::size_t i = chunk.first; i < chunk.first + chunk.count; ++i) {
                const TrackPieceMeshes& piece = laid.pieces[i];
                const float away = DistanceTo(piece.bounds, view.eye);
                if (away > view.drawDistance || !volume.Touches(piece.bounds)) {
                    continue;
                }
                (away <= detail ? near : far).push_back(&piece);
            }
        }
    }
    // Rails and sleepers near, the top line and the bed for all.
    drawCalls_ += static_cast<int>(3 * near.size() + 2 * (far.size() + farChunks.size()));
    // The track lies a few centimetres over the ground, the sleepers on the bed and the rails
    // on those: each layer is pulled a step nearer the eye than the one under it, so that far
    // away, where a centimetre is less than the depth buffer's step, none sinks into the other.
    // However thin a rail is on screen it keeps a pixel's line: the two rails are what says
    // "railway" from afar and at the smallest presets.
    if (railsShown_) {
        glUniform1f(lit.uDepthPull, kRailPull);
        glUniform4fv(lit.uTint, 1, glm::value_ptr(kRailColour));
        for (const TrackPieceMeshes* piece : near) {
            piece->rails.Draw();
        }
        glUniform4fv(lit.uTint, 1, glm::value_ptr(kRailTopColour));
        for (const auto* list : {&near, &far}) {
            for (const TrackPieceMeshes* piece : *list) {
                piece->railLines.DrawLines();
            }
        }
        for (const TrackChunkMeshes* chunk : farChunks) {
            chunk->railLines.DrawLines();
        }
    }
    glUniform1f(lit.uDepthPull, kSleeperPull);
    glUniform4fv(lit.uTint, 1, glm::value_ptr(kSleeperColour));
    for (const TrackPieceMeshes* piece : near) {
        piece->sleepers.Draw();
    }
    glUniform1f(lit.uDepthPull, kBedPull);
    glUniform4fv(lit.uTint, 1, glm::value_ptr(kBedColour));
    for (const auto* list : {&near, &far}) {
        for (const TrackPieceMeshes* piece : *list) {
            piece->bed.Draw();
        }
    }
    for (const TrackChunkMeshes* chunk : farChunks) {
        chunk->bed.Draw();
    }
    glUniform1f(lit.uDepthPull, 0.0f);
}

const WorldLooks& SceneRenderer::Looks(Runtime& runtime) {
    if (looksRead_) {
        return looks_;
    }
    const auto* assets = runtime.FindService<Assets>();
    if (assets == nullptr) {
        return looks_;
    }
    looksRead_ = true;
    if (const Json* json = assets->Config("looks")) {
        std::vector<std::string> problems;
        looks_ = ReadWorldLooks(*json, problems);
        for (const std::string& problem : problems) {
            runtime.log().Error("looks.json: " + problem);
        }
    }
    return looks_;
}

}  // namespace trainsim::desktop
