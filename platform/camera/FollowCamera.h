// The chase camera: rides behind and above a target and keeps it in view.
#pragma once

#include "platform/runtime/Behaviour.h"
#include "platform/runtime/FieldCodec.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Object.h"

namespace trainsim {

class Runtime;

// Where a follow camera rides and what it looks at, measured from its target along the target's
// heading on the ground: a negative distance puts it ahead of the target.
struct FollowView {
    float distance = 12.0f;   ///< metres behind the target
    float height = 5.0f;      ///< metres above it
    float side = 0.0f;        ///< metres to its right
    float lookAhead = 4.0f;   ///< metres in front of the target that the camera looks at
    float lookHeight = 0.0f;  ///< metres above the target that it looks at
    bool operator==(const FollowView&) const = default;
};

void Decode(const Json& j, FollowView& out, DecodeContext& ctx);
Json Encode(const FollowView& v);

// Put on a camera object. Each LateUpdate it eases towards the spot `distance` behind,
// `height` above and `side` to the right of its target, along the target's heading, and looks
// at the point `lookAhead` in front of the target and `lookHeight` above it. The easing is the
// exact solution of chasing that spot at `damping` per second in scaled time, so the camera lands
// in the same place at 30 or 120 frames a second. Joins the runtime's CameraSystem while enabled.
class FollowCamera : public Behaviour {
public:
    Ref<GameObject> target;
    float distance = 12.0f;   ///< metres behind the target
    float height = 5.0f;      ///< metres above it
    float damping = 4.0f;     ///< how fast the camera closes in, per second (0: rigid)
    float lookAhead = 4.0f;   ///< metres in front of the target that the camera looks at
    float side = 0.0f;        ///< metres to the target's right
    float lookHeight = 0.0f;  ///< metres above the target that the camera looks at

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Follows `next` from now on. The first target the camera gets it jumps to at once, so it
    // does not sweep across the level to find the train.
    void SetTarget(Ref<GameObject> next);

    // The offsets above as one value; setting them changes where the camera heads for, and it
    // eases there like after any move of its target.
    FollowView View() const;
    void SetView(const FollowView& view);

    // Jumps to its spot behind the target and aims, now: nothing of the way there is seen.
    void Snap();

    // The spot the camera heads for behind the current target (the camera's own position
    // without a target).
    glm::vec3 FollowPosition() const;

    // The follow camera of `runtime`: the first one enabled, or null when none is.
    static Ref<FollowCamera> Main(Runtime& runtime);

private:
    void LookAtTarget();

    glm::vec3 lastGoal_{0.0f};  ///< FollowPosition as of the last frame, for the chase
    bool snapped_ = false;      ///< has had its first target
};

}  // namespace trainsim
