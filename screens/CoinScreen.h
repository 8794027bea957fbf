// A result screen: a choice screen that credits what the level earned at each showing, before
// the player chooses anything, and counts the coins up once the panel is in.
#pragma once

#include <cstdint>

#include "platform/ui/Text.h"
#include "screens/ChoiceScreen.h"

namespace trainsim {

class CoinScreen : public ChoiceScreen {
public:
    Ref<Text> CoinsEarned;
    Ref<Text> TotalCoinEarned;
    std::int32_t CurrentEarnedCoins = 0;  ///< the balance once this showing's coins are in

    // "coins earned:\t\t" 0 .. what the level earned, then "total coins:\t\t\t" 0 .. the
    // balance, one step per frame at most; both ends are read anew at every test.
    Routine ShowScore();

protected:
    using ChoiceScreen::ChoiceScreen;

    // What the level earned this time, read from the wallet's reward table.
    virtual std::int32_t Earned() const = 0;

    void Shown() override;
    void PoppedIn() override;
};

}  // namespace trainsim
