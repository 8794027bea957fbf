#include "apps/game/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "core/MenuHandler.h"
#include "gameplay/DemoUI_v3.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/LevelCompleteScript.h"
#include "gameplay/LevelManager.h"
#include "gameplay/StationDropPoint.h"
#include "platform/runtime/Runtime.h"
#include "platform/train/TrainController.h"
#include "platform/ui/RectTransform.h"
#include "screens/DialougPopupHandler.h"

namespace trainsim {

namespace {

// The deceleration planned with: well inside what the full service brake gives.
constexpr float kPlannedBrake = 10.0f / 3.6f * 0.55f;  // m/s^2

void Click(Runtime& runtime, const Button& button) {
    PointerEvent press;
    press.pointer = 7;
    press.position = button.gameObject().GetComponent<RectTransform>()->WorldRect().Center();
    press.kind = PointerEvent::Kind::Down;
    runtime.input().QueuePointer(press);
    press.kind = PointerEvent::Kind::Up;
    runtime.input().QueuePointer(press);
}

}  // namespace

Autopilot& AutopilotOf(Runtime& runtime) {
    if (Autopilot* existing = runtime.FindService<Autopilot>()) {
        return *existing;
    }
    return runtime.AddService(std::make_unique<Autopilot>(runtime));
}

void Autopilot::OnInput() {
    if (!enabled_) {
        return;
    }
    const Ref<MenuHandler> host = MenuHandler::menuHandler;
    if (!host || !host->gameplayHandler) {
        return;
    }
    ConfirmObjectives();
    const Ref<LevelManager> level = host->gameplayHandler->CurrentSpawnedLevel();
    if (!level || !level->MyTrainCam || !level->GpButtons) {
        return;
    }
    const Ref<DemoUI_v3> panel = level->GpButtons->GetComponent<DemoUI_v3>();
    if (panel) {
        Drive(*level, *level->MyTrainCam, *panel);
    }
}

void Autopilot::ConfirmObjectives() {
    std::erase_if(pressed_, [](const Ref<Button>& b) { return !b; });
    // Popups are made from a named resource: they are root objects.
    for (const Ref<GameObject>& root : runtime_->RootObjects()) {
        GameObject& object = *root;
        const Ref<DialougPopupHandler> popup = object.GetComponent<DialougPopupHandler>();
        if (!popup || !popup->OkBtn || !object.activeInHierarchy()) {
            continue;
        }
        const Ref<Button> ok = popup->OkBtn;
        // Once the panel has popped in, as a player would wait to read it.
        if (ok->IsInteractable() && popup->DialougRef->transform().localScale.x >= 0.99f &&
            std::find(pressed_.begin(), pressed_.end(), ok) == pressed_.end()) {
            pressed_.push_back(ok);
            Click(*runtime_, *ok);
        }
    }
}

void Autopilot::GatherStops(LevelManager& level) {
    stopsOf_ = level;
    stops_.clear();
    std::vector<GameObject*> open = {&level.gameObject()};
    while (!open.empty()) {
        GameObject* object = open.back();
        open.pop_back();
        if (const auto station = object->GetComponent<StationDropPoint>()) {
            stops_.push_back({Ref<Behaviour>(station)});
        }
        if (const auto finish = object->GetComponent<LevelCompleteScript>()) {
            stops_.push_back({Ref<Behaviour>(finish)});
        }
        for (std::size_t i = 0; i < object->ChildCount(); ++i) {
            open.push_back(&object->Child(i));
        }
    }
}

bool Autopilot::NextStop(LevelManager& level, TrainController& train, float& at) {
    const Ref<RailTrack> track = train.track;
    if (!track) {
        return false;
    }
    const float here = train.Distance();
    bool found = false;
    if (stopsOf_ != Ref<LevelManager>(level)) {
        GatherStops(level);
    }
    for (Stop& stop : stops_) {
        if (!stop.volume || !stop.volume->gameObject().activeInHierarchy()) {
            continue;
        }
        const auto* station = dynamic_cast<const StationDropPoint*>(stop.volume.Get());
        const auto* finish = dynamic_cast<const LevelCompleteScript*>(stop.volume.Get());
        if ((station == nullptr || !station->Stay) && (finish == nullptr || !finish->Stay)) {
            continue;
        }
        // A stop is placed on the line when its part of the route appears; it stays there.
        if (stop.at < 0.0f) {
            stop.at = track->Project(stop.volume->transform().Position());
        }
        // A stop the train stands in still counts; one left behind does not.
        if (stop.at > here - 12.0f && (!found || stop.at < at)) {
            at = stop.at;
            found = true;
        }
    }
    return found;
}

void Autopilot::Drive(LevelManager& level, TrainController& train, DemoUI_v3& panel) {
    const float speed = train.SpeedKph();
    float target = 0.0f;
    float wanted = 0.0f;
    if (NextStop(level, train, target)) {
        const float remaining = target - train.Distance();
        const float cruise = std::min(level.SpeedLimitAllocated, train.topSpeed) - kBelowLimit;
        const float braking = 3.6f * std::sqrt(2.0f * kPlannedBrake * std::max(remaining, 0.0f));
        wanted = remaining > kStopWindow ? std::min(cruise, braking) : 0.0f;
    }
    float brake = 0.0f;
    if (wanted <= 0.0f) {
        brake = 1.0f;
    } else if (speed > wanted + 0.3f) {
        brake = std::clamp((speed - wanted) / 4.0f, 0.1f, 1.0f);
    }
    if (panel.maxSpeedSlider) {
        panel.maxSpeedSlider->SetValue(wanted);
    }
    if (panel.accelerationSlider) {
        panel.accelerationSlider->SetValue(panel.accelerationSlider->maxValue);
    }
    if (panel.brakeSlider) {
        panel.brakeSlider->SetValue(brake);
    }
}

}  // namespace trainsim
