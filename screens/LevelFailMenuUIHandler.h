// The level-failed screen: pops in, credits a quarter of the level's reward at once, counts
// the coins up, and on Restart or Home shrinks away and carries the choice out as it goes.
#pragma once

#include <cstdint>

#include "platform/runtime/Behaviour.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "screens/ScreenParts.h"

namespace trainsim {

class LevelFailMenuUIHandler : public Behaviour {
public:
    Ref<GameObject> DialougRef;
    Ref<Button> RestartBtn;
    Ref<Button> HomeBtn;
    Ref<Text> CoinsEarned;
    Ref<Text> TotalCoinEarned;
    float ScaleSpeed = 0.3f;
    std::int32_t CurrentEarnedCoins = 0;
    bool isRestart = false;
    bool isHome = false;

    // A quarter of the level's reward, truncated.
    static std::int32_t Consolation();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    Routine ScrollNow();
    Routine ShowScore();
    Routine UnScrollNow();

private:
    void Restart();
    void Home();

    ChoiceLatch choice_;  ///< a choice is under way until the screen has gone
    bool attached_ = false;
};

}  // namespace trainsim
