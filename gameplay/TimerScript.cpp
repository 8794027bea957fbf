/*
 * Counts a level's time down in a routine and checks for the end in LateUpdate, with time and
 * stopTimer shared between the two.
 */
#include "gameplay/TimerScript.h"

#include <cmath>

#include "core/MenuHandler.h"
#include "gameplay/FailReasons.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/NumberFormat.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {

std::string TimerScript::Label(float seconds) {
    // 75 seconds give 1 and 15, shown as 01:15.
    const float minutes = std::floor(seconds / 60.0f);
    const float rest = std::fmod(seconds, 60.0f);
    return "Time Left: " + FormatWhole(minutes, 2) + ":" + FormatWhole(rest, 2);
}

void TimerScript::OnEnable() {
    if (!started_) {
        started_ = true;
        StartRoutine(StartCoundownTimer());
    }
}

Routine TimerScript::StartCoundownTimer() {
    // One cycle per frame at most: each subtracts the last frame and waits 0.01 s.
    while (!stopTimer) {
        // Subtracting the frame time and not the 0.01 s wait keeps the countdown in step with game
        // time at low frame rates.
        time -= runtime().time().deltaTime();
        co_await WaitForSeconds(kCycleSeconds);
        timerText->SetText(Label(time));
        if (time < kRedBelow) {
            timerText->color = Color::Red();
        }
    }
}

void TimerScript::LateUpdate() {
    if (time <= kExpiresAt) {
        stopTimer = true;
    }
    if (stopTimer) {
        MenuHandler::menuHandler->gameplayHandler->FailLevel(fail_reason::kOutOfTime);
        // Deactivating the object ends its LateUpdate calls, so the failure is not reported again
        // every frame.
        gameObject().SetActive(false);
    }
}

}  // namespace trainsim
