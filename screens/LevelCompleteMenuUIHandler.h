// The level-complete screen: pops in, credits the level's reward at once, counts the coins up,
// and on Next, Restart or Home shrinks away and carries the choice out as it goes.
#pragma once

#include <cstdint>

#include "platform/runtime/Behaviour.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "screens/ScreenParts.h"

namespace trainsim {

class LevelCompleteMenuUIHandler : public Behaviour {
public:
    Ref<GameObject> DialougRef;  ///< the panel scaled in and out
    Ref<Button> NextBtn;
    Ref<Button> RestartBtn;
    Ref<Button> HomeBtn;
    Ref<Text> CoinsEarned;
    Ref<Text> TotalCoinEarned;
    float ScaleSpeed = 0.3f;  ///< seconds of each scale and of the wait after it
    std::int32_t CurrentEarnedCoins = 0;
    bool isRestart = false;
    bool isHome = false;
    bool isNext = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    Routine ScrollNow();
    Routine ShowScore();
    Routine UnScrollNow();

private:
    void Next();
    void Restart();
    void Home();
    void AttachButtons();

    ChoiceLatch choice_;  ///< a choice is under way until the screen has gone
    bool attached_ = false;
};

}  // namespace trainsim
