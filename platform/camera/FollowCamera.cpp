// The chase camera's easing and aim.
#include "platform/camera/FollowCamera.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/camera/CameraSystem.h"
#include "platform/runtime/DataError.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {

namespace {

const glm::vec3 kUp{0.0f, 1.0f, 0.0f};

// The target's heading on the ground: the camera stays level behind a train on a slope.
glm::vec3 FlatForward(const Transform& t) {
    glm::vec3 forward = t.Forward();
    forward.y = 0.0f;
    const float length = glm::length(forward);
    return length > 1e-6f ? forward / length : glm::vec3(0.0f, 0.0f, 1.0f);
}

// The target's right on the ground, for a left-handed world with +Y up.
glm::vec3 FlatRight(const glm::vec3& forward) {
    return glm::cross(kUp, forward);
}

}  // namespace

void Decode(const Json& j, FollowView& out, DecodeContext& ctx) {
    if (!j.is_object()) {
        throw FieldError("expected a view {distance, height, side, lookAhead, lookHeight}, got " +
                         JsonTypeName(j));
    }
    FollowView view;
    for (const auto& [key, value] : j.items()) {
        ctx.where.push_back(key);
        if (key == "distance") {
            Decode(value, view.distance, ctx);
        } else if (key == "height") {
            Decode(value, view.height, ctx);
        } else if (key == "side") {
            Decode(value, view.side, ctx);
        } else if (key == "lookAhead") {
            Decode(value, view.lookAhead, ctx);
        } else if (key == "lookHeight") {
            Decode(value, view.lookHeight, ctx);
        } else {
            throw FieldError("unknown key \"" + key +
                             "\" (a view has distance, height, side, lookAhead, lookHeight)");
        }
        ctx.where.pop_back();
    }
    out = view;
}

Json Encode(const FollowView& v) {
    return {{"distance", v.distance},
            {"height", v.height},
            {"side", v.side},
            {"lookAhead", v.lookAhead},
            {"lookHeight", v.lookHeight}};
}

void FollowCamera::OnEnable() {
    if (CameraSystem* cameras = runtime().FindService<CameraSystem>()) {
        cameras->Add(*this);
    }
}

void FollowCamera::OnDisable() {
    if (CameraSystem* cameras = runtime().FindService<CameraSystem>()) {
        cameras->Remove(*this);
    }
}

glm::vec3 FollowCamera::FollowPosition() const {
    const GameObject* followed = target.Get();
    if (followed == nullptr) {
        return transform().Position();
    }
    const Transform& t = followed->transform();
    const glm::vec3 forward = FlatForward(t);
    return t.Position() - forward * distance + kUp * height + FlatRight(forward) * side;
}

FollowView FollowCamera::View() const {
    return FollowView{distance, height, side, lookAhead, lookHeight};
}

void FollowCamera::SetView(const FollowView& view) {
    distance = view.distance;
    height = view.height;
    side = view.side;
    lookAhead = view.lookAhead;
    lookHeight = view.lookHeight;
}

void FollowCamera::SetTarget(Ref<GameObject> next) {
    target = next;
    if (!snapped_ && target) {
        Snap();
    }
}

void FollowCamera::Snap() {
    if (!target) {
        return;
    }
    lastGoal_ = FollowPosition();
    transform().SetPosition(lastGoal_);
    LookAtTarget();
    snapped_ = true;
}

void FollowCamera::LateUpdate() {
    if (!target) {
        return;
    }
    // A target given by the data counts as the first one set.
    if (!snapped_) {
        Snap();
        return;
    }
    const glm::vec3 goal = FollowPosition();
    const double dt = runtime().time().deltaTime();
    if (dt <= 0.0) {
        lastGoal_ = goal;
        LookAtTarget();
        return;
    }
    glm::vec3 next = goal;
    if (damping > 0.0f) {
        // Exact for x' = k (g(t) - x) with the goal moving in a straight line over the frame:
        // x1 = e x0 + (1 - c) g1 + (c - e) g0, with e = exp(-k dt) and c = (1 - e) / (k dt).
        // Every weight is positive, so the camera never overshoots its goal.
        const double u = static_cast<double>(damping) * dt;
        const double e = std::exp(-u);
        const double c = u < 1e-6 ? 1.0 - u / 2.0 : (1.0 - e) / u;
        const glm::dvec3 x0(transform().Position());
        const glm::dvec3 g0(lastGoal_);
        const glm::dvec3 g1(goal);
        next = glm::vec3(e * x0 + (1.0 - c) * g1 + (c - e) * g0);
    }
    lastGoal_ = goal;
    transform().SetPosition(next);
    LookAtTarget();
}

void FollowCamera::LookAtTarget() {
    const GameObject* followed = target.Get();
    if (followed == nullptr) {
        return;
    }
    const Transform& t = followed->transform();
    const glm::vec3 aim = t.Position() + FlatForward(t) * lookAhead + kUp * lookHeight;
    const glm::vec3 view = aim - transform().Position();
    const float length = glm::length(view);
    // Straight above or on the aim point there is no way to face it; keep the last aim.
    if (length < 1e-4f || glm::length(glm::cross(view / length, kUp)) < 1e-4f) {
        return;
    }
    transform().SetRotation(glm::quatLookAtLH(view / length, kUp));
}

Ref<FollowCamera> FollowCamera::Main(Runtime& runtime) {
    const CameraSystem* cameras = runtime.FindService<CameraSystem>();
    return cameras == nullptr ? Ref<FollowCamera>() : cameras->MainFollowCamera();
}

}  // namespace trainsim
