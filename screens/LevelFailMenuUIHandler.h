// The level-failed screen: pops in, credits a quarter of the level's reward at once, counts
// the coins up, and on Restart or Home shrinks away and carries the choice out as it goes.
#pragma once

#include <cstdint>

#include "platform/ui/Button.h"
#include "screens/CoinScreen.h"

namespace trainsim {

class LevelFailMenuUIHandler : public CoinScreen {
public:
    Ref<Button> RestartBtn;
    Ref<Button> HomeBtn;
    Ref<Text> FailReasonText;  ///< why the run ended, as the gameplay controller was told

    // A quarter of the level's reward, truncated.
    static std::int32_t Consolation();

    // Both choices leave the failed run at once: the train goes with the press; on the way
    // home the level goes before the loading overlay comes.
    LevelFailMenuUIHandler()
        : CoinScreen({.trainHidesOnRestart = true,
                      .trainHidesOnHome = true,
                      .overlayAfterLevelOnHome = true}) {}

protected:
    std::vector<Press> Presses() const override {
        return {{RestartBtn, Choice::Restart}, {HomeBtn, Choice::Home}};
    }
    std::int32_t Earned() const override { return Consolation(); }
    void Shown() override;
};

}  // namespace trainsim
