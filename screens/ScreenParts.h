// What the result and pause screens share: the panel popping in and shrinking away, one choice
// per showing, taking the played level down, and counting the coins up.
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

// The panel of a result or pause screen: grows to 1 over `seconds`, waits as long, then runs
// `then` (the count-up), if any.
Routine PopIn(Ref<GameObject> panel, float seconds, std::function<void()> then = {});
// Shrinks the panel to 0 over `seconds`, waits as long, then switches the screen off: its
// deactivation carries the pending choice out.
Routine ShrinkAway(Ref<GameObject> panel, Ref<GameObject> screen, float seconds);

// One choice per showing of a screen: a second press, while the first shrinks the screen
// away, is not taken.
class ChoiceLatch {
public:
    bool Take() {
        const bool free = !taken_;
        taken_ = true;
        return free;
    }
    void Release() { taken_ = false; }

private:
    bool taken_ = false;
};

// "coins earned:\t\t" 0 .. the reward, then "total coins:\t\t\t" 0 .. the balance, one step
// per frame at most; both ends are read anew at every test.
Routine ShowScoreCountUp(Ref<Text> CoinsEarned, Ref<Text> TotalCoinEarned,
                         std::function<std::int32_t()> reward);

}  // namespace trainsim
