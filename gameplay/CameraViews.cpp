/*
 * Keeps the chosen view and puts it on the follow camera in two cases: when the player cycles
 * views and when the camera is given a different train. Update handles the input, and LateUpdate
 * watches the camera's target. Both end in Apply, which reads the shared current view, so a choice
 * made on one train carries over to the next.
 */
#include "gameplay/CameraViews.h"

#include "core/MenuHandler.h"
#include "gameplay/DrivingControls.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PlayerReach.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {

std::string_view CameraViews::NameOf(View view) {
    switch (view) {
        case View::chase:
            return "chase";
        case View::cab:
            return "cab";
        case View::side:
            return "side";
    }
    // Reached only by a value outside the three enumerators.
    return "chase";
}

void CameraViews::Awake() {
    follow_ = gameObject().GetComponent<FollowCamera>();
}

const FollowView& CameraViews::Settings(View view) const {
    switch (view) {
        case View::cab:
            return cab;
        case View::side:
            return side;
        case View::chase:
            break;
    }
    return chase;
}

// Snap comes after SetView so that the jump lands in the new view. With no follow camera the
// choice is still kept in current_.
void CameraViews::Apply() {
    if (!follow_) {
        return;
    }
    follow_->SetView(Settings(current_));
    follow_->Snap();
}

void CameraViews::Cycle() {
    switch (current_) {
        case View::chase:
            current_ = View::cab;
            break;
        case View::cab:
            current_ = View::side;
            break;
        case View::side:
            current_ = View::chase;
            break;
    }
    Apply();
    runtime().trace().Emit("camera", {{"view", NameOf(current_)}});
}

// The panel's throttle stands for the whole panel: whatever covers the game covers it.
bool CameraViews::PanelReachable() const {
    // Any missing link from the menu handler down to the throttle counts as unreachable, so the
    // camera action does nothing before a level is spawned.
    const MenuHandler* host = MenuHandler::menuHandler.Get();
    const GameplayHandler* gameplay = host ? host->gameplayHandler.Get() : nullptr;
    const Ref<LevelManager> level =
        gameplay ? gameplay->CurrentSpawnedLevel() : Ref<LevelManager>();
    if (!level || !level->GpButtons) {
        return false;
    }
    const Ref<DrivingControls> controls =
        level->GpButtons->GetComponentInChildren<DrivingControls>();
    return controls && controls->throttle && PlayerCanReach(runtime(), *controls->throttle);
}

void CameraViews::Update() {
    if (runtime().input().GetActionDown(action::kCamera) && PanelReachable()) {
        Cycle();
    }
}

void CameraViews::LateUpdate() {
    // A new train is a new attempt: it is jumped to, in this frame, before anything is drawn.
    if (follow_ && follow_->target && follow_->target != followed_) {
        // Remembering the train limits the jump to once per target; otherwise the camera would
        // snap every frame and never follow smoothly.
        followed_ = follow_->target;
        Apply();
    }
}

}  // namespace trainsim
