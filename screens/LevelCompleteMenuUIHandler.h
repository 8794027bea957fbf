// The level-complete screen: pops in, credits the level's reward at once, counts the coins up,
// and on Next, Restart or Home shrinks away and carries the choice out as it goes.
#pragma once

#include <cstdint>

#include "platform/ui/Button.h"
#include "screens/CoinScreen.h"

namespace trainsim {

class LevelCompleteMenuUIHandler : public CoinScreen {
public:
    Ref<Button> NextBtn;
    Ref<Button> RestartBtn;
    Ref<Button> HomeBtn;
    bool isNext = false;

    // Home leaves the level at once: its train goes with the press.
    LevelCompleteMenuUIHandler() : CoinScreen({.trainHidesOnHome = true}) {}

protected:
    std::vector<Press> Presses() const override {
        return {{NextBtn, Choice::Next}, {RestartBtn, Choice::Restart}, {HomeBtn, Choice::Home}};
    }
    // The level's full reward, on every completion.
    std::int32_t Earned() const override;
    bool* Pending(Choice choice) override;
    void PlayNextLevel() override;
};

}  // namespace trainsim
