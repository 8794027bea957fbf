#include "gameplay/TrainSounds.h"

#include <algorithm>
#include <cmath>

#include "core/MenuHandler.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/LevelManager.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {

namespace {

// Levels move in steps of a fiftieth: small enough to sound smooth, few enough that a change of
// volume is not a trace line every frame.
float Stepped(float value) {
    return std::round(value * 50.0f) / 50.0f;
}

float Share(float value, float whole) {
    return whole > 0.0f ? std::clamp(value / whole, 0.0f, 1.0f) : 0.0f;
}

bool Showing(const Ref<GameObject>& screen) {
    return screen && screen->activeInHierarchy();
}

// Every stop still to be served under `object`, the ones not shown yet included.
void CollectStops(const GameObject& object, std::vector<Ref<StationDropPoint>>& stops) {
    if (Ref<StationDropPoint> stop = object.GetComponent<StationDropPoint>(); stop && stop->Stay) {
        stops.push_back(stop);
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        CollectStops(object.Child(i), stops);
    }
}

}  // namespace

void TrainSounds::Start() {
    if (MenuHandler::menuHandler && MenuHandler::menuHandler->gameplayHandler) {
        level_ = MenuHandler::menuHandler->gameplayHandler->CurrentSpawnedLevel();
    }
    if (traction) {
        tractionVolume_ = traction->volume;
    }
    if (brakeSqueal) {
        squealVolume_ = brakeSqueal->volume;
    }
    if (level_) {
        CollectStops(level_->gameObject(), stops_);
    }
}

void TrainSounds::OnDisable() {
    // The sources stop themselves with the panel.
    tractionOn_ = squealOn_ = warningOn_ = false;
}

bool TrainSounds::Quiet() const {
    const TrainController* train = panel ? panel->train.Get() : nullptr;
    if (train == nullptr || !train->isActiveAndEnabled()) {
        return true;
    }
    const GameplayHandler* gameplay =
        MenuHandler::menuHandler ? MenuHandler::menuHandler->gameplayHandler.Get() : nullptr;
    return gameplay == nullptr || gameplay->isLevelComplete || gameplay->isLevelFailed ||
           Showing(gameplay->PauseMenu) || Showing(gameplay->LevelCompleteMenu) ||
           Showing(gameplay->LevelFailMenu);
}

void TrainSounds::Silence() {
    for (const Ref<AudioSource>& source :
         {traction, brakeSqueal, railClatter, stationChime, overspeedWarning}) {
        if (source) {
            source->Stop();
        }
    }
    tractionOn_ = squealOn_ = warningOn_ = false;
}

void TrainSounds::Update() {
    // Judged as the panel judges it, paused or not: once over, the failure comes regardless.
    if (panel && level_ && panel->speed > level_->SpeedLimitAllocated) {
        overspeed_ = true;
    }
    if (Quiet()) {
        if (!quiet_) {
            quiet_ = true;
            Silence();
        }
        // Joints passed unheard are not caught up on afterwards.
        joint_ = -1;
        Stations();
        return;
    }
    quiet_ = false;
    const TrainController& train = *panel->train;
    Traction(train);
    Squeal(train);
    Joints(train);
    Stations();
    if (overspeedWarning) {
        Loop(*overspeedWarning, overspeed_, warningOn_);
    }
}

void TrainSounds::Loop(AudioSource& source, bool on, bool& playing) {
    if (on && !playing) {
        source.Play();
    } else if (!on && playing) {
        source.Stop();
    }
    playing = on;
}

void TrainSounds::Traction(const TrainController& train) {
    if (!traction) {
        return;
    }
    const float speed = train.SpeedKph();
    // Any brake cuts the traction; an open throttle with some acceleration draws power.
    const bool powered = train.brake <= 0.0f && train.acceleration > 0.0f && train.maxSpeed > 0.0f;
    const float pace = Share(speed, train.topSpeed);
    const float throttle = powered ? Share(train.maxSpeed, train.topSpeed) : 0.0f;
    const float pitch =
        Stepped(pitchAtRest + (pitchAtTopSpeed - pitchAtRest) * pace + 0.1f * throttle);
    const float volume = Stepped(tractionVolume_ * (0.35f + 0.35f * pace + 0.3f * throttle));
    const bool on = speed > 0.0f || powered;
    if (on && !tractionOn_) {
        // Set before the start, so the play line carries the volume it starts at.
        traction->pitch = pitch;
        traction->volume = volume;
    } else if (on) {
        traction->SetPitch(pitch);
        traction->SetVolume(volume);
    }
    Loop(*traction, on, tractionOn_);
}

void TrainSounds::Squeal(const TrainController& train) {
    if (!brakeSqueal) {
        return;
    }
    const bool on = train.brake > 0.0f && train.SpeedKph() > squealAboveKph;
    const float volume = Stepped(squealVolume_ * (0.4f + 0.6f * std::min(train.brake, 1.0f)));
    if (on && !squealOn_) {
        brakeSqueal->volume = volume;
    } else if (on) {
        brakeSqueal->SetVolume(volume);
    }
    Loop(*brakeSqueal, on, squealOn_);
}

void TrainSounds::Joints(const TrainController& train) {
    if (!railClatter || jointSpacing <= 0.0f) {
        return;
    }
    // Joints at a fixed spacing: the faster the train, the quicker they come.
    const auto joint = static_cast<std::int64_t>(std::floor(train.Distance() / jointSpacing));
    if (joint_ >= 0 && joint != joint_ && train.SpeedKph() > 0.0f) {
        railClatter->Play();
    }
    joint_ = joint;
}

void TrainSounds::Stations() {
    // A stop that is served stops waiting for the train, and goes at the end of the frame.
    const auto served = [](const Ref<StationDropPoint>& stop) { return !stop || !stop->Stay; };
    if (std::none_of(stops_.begin(), stops_.end(), served)) {
        return;
    }
    std::erase_if(stops_, served);
    if (stationChime && !quiet_) {
        stationChime->Play();
    }
}

}  // namespace trainsim
