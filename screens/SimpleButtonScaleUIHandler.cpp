#include "screens/SimpleButtonScaleUIHandler.h"

#include "platform/tween/Tweens.h"

namespace trainsim {

void SimpleButtonScaleUIHandler::OnEnable() {
    StartRoutine(ScaleUp_Down());
}

Routine SimpleButtonScaleUIHandler::ScaleUp_Down() {
    // The shrink replaces the grow before it ends, so the top is about 1.22, never 1.25.
    for (;;) {
        ScaleTo(gameObject(), kGrownScale, kTweenSeconds);
        co_await WaitForSeconds(kGrowWait);
        ScaleTo(gameObject(), kRestScale, kTweenSeconds);
        co_await WaitForSeconds(kShrinkWait);
    }
}

}  // namespace trainsim
