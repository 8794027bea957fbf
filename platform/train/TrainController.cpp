// The train's driving along the rail, its wagons, lights and horn.
#include "platform/train/TrainController.h"

#include <algorithm>
#include <limits>

#include "platform/runtime/Runtime.h"
#include "platform/train/TrainSpeed.h"
#include "platform/train/Trains.h"

namespace trainsim {

namespace {
// A train this close to the buffer is at it: the distance a caller reads is a float, and must
// not show the end of the rail while the train still creeps on.
constexpr double kEndReach = 1e-4;
}  // namespace

void TrainController::Awake() {
    // The template decides whether the train arrives with its lights on.
    lightsOn_ = std::any_of(lights.begin(), lights.end(), [](const Ref<GameObject>& light) {
        return light && light->activeSelf();
    });
}

void TrainController::OnEnable() {
    if (Trains* trains = runtime().FindService<Trains>()) {
        trains->Add(*this);
    }
}

void TrainController::OnDisable() {
    if (Trains* trains = runtime().FindService<Trains>()) {
        trains->Remove(*this);
    }
}

void TrainController::Start() {
    SettleOnRail();
}

RailTrack* TrainController::SettleOnRail() {
    RailTrack* rail = ResolveTrack();
    // A train spawned beside the line stands on it where it is nearest.
    if (rail != nullptr && !placed_) {
        distance_ = rail->Project(transform().Position());
        placed_ = true;
        ApplyPose(*rail);
    }
    return rail;
}

RailTrack* TrainController::ResolveTrack() {
    if (RailTrack* rail = track.Get()) {
        return rail;
    }
    const glm::vec3 here = transform().Position();
    RailTrack* nearest = nullptr;
    float nearestGap = std::numeric_limits<float>::infinity();
    runtime().ForEachObject([&](GameObject& object) {
        for (const auto& component : object.Components()) {
            auto* rail = dynamic_cast<RailTrack*>(component.get());
            if (rail == nullptr || rail->destroyed() || !rail->isActiveAndEnabled()) {
                continue;
            }
            const glm::vec3 onLine = rail->PoseAt(rail->Project(here)).position;
            const float gap = glm::length(onLine - here);
            if (gap < nearestGap) {
                nearestGap = gap;
                nearest = rail;
            }
        }
    });
    track = nearest;
    return nearest;
}

float TrainController::SpeedMph() const {
    return static_cast<float>(speed_ / kKphPerMph);
}

void TrainController::PlaceAt(float distance) {
    speed_ = 0.0;
    distance_ = std::max(0.0, static_cast<double>(distance));
    placed_ = true;
    if (RailTrack* rail = ResolveTrack()) {
        distance_ = std::min(distance_, static_cast<double>(rail->Length()));
        ApplyPose(*rail);
    }
}

bool TrainController::AtEndOfTrack() const {
    const RailTrack* rail = track.Get();
    return rail != nullptr && distance_ >= static_cast<double>(rail->Length()) - kEndReach;
}

void TrainController::StepPhysics(double seconds) {
    RailTrack* rail = SettleOnRail();
    if (rail == nullptr) {
        return;
    }
    const double length = rail->Length();
    const TrainControls controls{maxSpeed, acceleration, brake, topSpeed};
    const double before = speed_;
    speed_ = NextSpeed(speed_, controls, seconds);
    // The mean of the step's two speeds: exact while the speed changes at a steady rate.
    distance_ += (before + speed_) / 2.0 / 3.6 * seconds;
    if (distance_ >= length - kEndReach) {
        // Buffer stop: the train stands at the end whatever the throttle says.
        distance_ = length;
        speed_ = 0.0;
    }
    ApplyPose(*rail);
}

void TrainController::ApplyPose(RailTrack& rail) {
    const RailPose pose = rail.PoseAt(static_cast<float>(distance_));
    transform().SetPosition(pose.position);
    transform().SetRotation(pose.rotation);
    for (std::size_t k = 0; k < wagons.size(); ++k) {
        GameObject* wagon = wagons[k].Get();
        if (wagon == nullptr) {
            continue;
        }
        // Wagons at the very start of the rail bunch up there rather than leave it.
        const double behind = distance_ - static_cast<double>(k + 1) * wagonGap;
        const RailPose at = rail.PoseAt(static_cast<float>(std::max(0.0, behind)));
        wagon->transform().SetPosition(at.position);
        wagon->transform().SetRotation(at.rotation);
    }
}

void TrainController::ToggleLights() {
    lightsOn_ = !lightsOn_;
    for (const Ref<GameObject>& light : lights) {
        if (GameObject* object = light.Get()) {
            object->SetActive(lightsOn_);
        }
    }
}

void TrainController::Honk() {
    // A train without a horn (or whose horn is gone) stays quiet.
    if (AudioSource* horn = hornSource.Get()) {
        horn->Play();
    }
}

}  // namespace trainsim
