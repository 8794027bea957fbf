// A pulse for a button (or any object): grows and shrinks without end while it is shown.
#pragma once

#include "platform/runtime/Behaviour.h"

namespace trainsim {

class SimpleButtonScaleUIHandler : public Behaviour {
public:
    static constexpr float kGrownScale = 1.25f;
    static constexpr float kRestScale = 1.0f;
    static constexpr double kTweenSeconds = 0.25;
    static constexpr double kGrowWait = 0.1;
    static constexpr double kShrinkWait = 0.5;

    void OnEnable() override;
    Routine ScaleUp_Down();
};

}  // namespace trainsim
