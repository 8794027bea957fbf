// The gameplay screen's controller: spawns the level, opens the pause screen, and turns a
// raised success or failure into its end-of-level sequence, once per level end.
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Behaviour.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Template.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace trainsim {

class LevelManager;

class GameplayHandler : public Behaviour {
public:
    Ref<Button> PauseBtn;
    Ref<GameObject> PauseMenu;
    Ref<GameObject> LevelFailMenu;
    Ref<GameObject> LevelCompleteMenu;
    std::vector<Ref<Template>> Levels;  ///< index = GameConstants.CurrentLevel
    Ref<GameObject> SpawnedLevel;
    bool isLevelComplete = false;  ///< success raised for this level end
    bool isLevelFailed = false;    ///< failure raised for this level end
    Ref<Image> ParkingImage;       ///< station-stop progress, hidden at 0 between stops
    Ref<Text> timerText;
    Ref<Text> SpeedLimiterText;

    void OnEnable() override;
    void Update() override;

    void SpawnLevel();
    Ref<LevelManager> CurrentSpawnedLevel() const;
    void displayTimerScript();
    void PauseGame();
    void ShowLevelComplete();
    void ShowLevelFailed();

    // A failure with its cause, for the failed screen. The first cause of a level end is the
    // one told: a later one, raised while the first is on its way, changes nothing.
    void FailLevel(std::string reason);     ///< raises the failure at once
    void RaiseFailure(std::string reason);  ///< sets isLevelFailed: the sequence runs next frame
    // Why the last failure sequence ran; empty when nothing said.
    const std::string& FailReason() const { return failReason_; }

private:
    // The screen buttons clear both flags together: that starts a new level end.
    void ForgetEndedSequencesOnceCleared();
    void UnlockNextLevel();

    bool completeSequenceRan_ = false;
    bool failSequenceRan_ = false;
    bool pauseAttached_ = false;     ///< a second activation must not add a second listener
    std::string pendingFailReason_;  ///< the cause of a failure raised and not yet shown
    std::string failReason_;
};

}  // namespace trainsim
