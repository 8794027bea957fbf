// A level's countdown: counts the time allotted down once the objective is confirmed, shows it
// as minutes and seconds, turns red for the last ten seconds and fails the level at the end.
#pragma once

#include "platform/runtime/Behaviour.h"
#include "platform/ui/Text.h"

namespace trainsim {

class TimerScript : public Behaviour {
public:
    static constexpr double kCycleSeconds = 0.01;
    static constexpr float kRedBelow = 10.0f;
    static constexpr float kExpiresAt = 0.5f;

    Ref<Text> timerText;
    float time = 1200.0f;  ///< seconds left
    bool stopTimer = false;

    void OnEnable() override;
    // The end check, after every other per-frame callback.
    void LateUpdate() override;

    Routine StartCoundownTimer();

    // "Time Left: MM:SS" as the label shows `seconds`.
    static std::string Label(float seconds);

private:
    bool started_ = false;  ///< only the first activation starts the countdown
};

}  // namespace trainsim
