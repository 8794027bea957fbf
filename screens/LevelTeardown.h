// What the result and pause screens share: taking the played level down, and counting the
// coins up in their two labels.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/runtime/Behaviour.h"
#include "platform/ui/Text.h"

namespace trainsim {

class Runtime;

// The loading overlay, then the level's driving panel, its train and the level itself.
void TearDownLevel(Runtime& runtime);
// The same objects gone first, and the overlay after them (home from the failed screen).
void TearDownLevelThenShowOverlay(Runtime& runtime);

// Hides the train of the level being played (a result screen's press).
void HideTrain();
// Clears both of the gameplay controller's result flags: the next attempt may end again.
void ClearLevelEnds();

// "coins earned:\t\t" 0 .. the reward, then "total coins:\t\t\t" 0 .. the balance, one step
// per frame at most; both ends are read anew at every test.
Routine ShowScoreCountUp(Ref<Text> CoinsEarned, Ref<Text> TotalCoinEarned,
                         std::function<std::int32_t()> reward);

}  // namespace trainsim
