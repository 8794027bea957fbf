// The train as the driver hears it, played from the driving panel: the traction hum, whose
// pitch and loudness follow the speed and the throttle; the brake squeal at speed; a clatter at
// each rail joint; a chime when a station is served; and a warning that repeats from the first
// moment over the speed limit until the level fails for it. Quiet while the level is paused or
// over and while the train is hidden; the panel's teardown stops every sound.
#pragma once

#include <cstdint>
#include <vector>

#include "gameplay/DemoUI_v3.h"
#include "gameplay/StationDropPoint.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/Behaviour.h"

namespace trainsim {

class LevelManager;

class TrainSounds : public Behaviour {
public:
    Ref<DemoUI_v3> panel;               ///< its speed is the one the speed limit is judged on
    Ref<AudioSource> traction;          ///< a loop
    Ref<AudioSource> brakeSqueal;       ///< a loop
    Ref<AudioSource> railClatter;       ///< one joint
    Ref<AudioSource> stationChime;      ///< one-shot
    Ref<AudioSource> overspeedWarning;  ///< a loop: one chime and the gap before the next
    float jointSpacing = 25.0f;         ///< metres of rail from one joint to the next
    float squealAboveKph = 10.0f;       ///< slower than this a brake only rubs
    float pitchAtRest = 0.6f;           ///< the hum at a standstill, under power
    float pitchAtTopSpeed = 1.6f;       ///< the hum at the train's top speed

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    bool Quiet() const;
    void Silence();
    void Traction(const TrainController& train);
    void Squeal(const TrainController& train);
    void Joints(const TrainController& train);
    void Stations();
    // Plays or stops a looping source to match `on`, remembering which it is in `playing`.
    static void Loop(AudioSource& source, bool on, bool& playing);

    Ref<LevelManager> level_;
    std::vector<Ref<StationDropPoint>> stops_;  ///< still to be served
    float tractionVolume_ = 1.0f;               ///< the sources' own volumes: the loudest they go
    float squealVolume_ = 1.0f;
    std::int64_t joint_ = -1;  ///< the last joint passed; -1 until the train is first heard
    bool overspeed_ = false;   ///< the failure is on its way
    bool quiet_ = false;
    bool tractionOn_ = false;
    bool squealOn_ = false;
    bool warningOn_ = false;
};

}  // namespace trainsim
