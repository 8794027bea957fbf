// The loading overlay: up for a random 2 to 3.5 seconds at every change of screen, marking the
// game as loading meanwhile, then gone.
#pragma once

#include "platform/runtime/Behaviour.h"

namespace trainsim {

class LoadingHandler : public Behaviour {
public:
    static constexpr float kMinSeconds = 2.0f;
    static constexpr float kMaxSeconds = 3.5f;

    void OnEnable() override;
    void OnDisable() override;

private:
    Routine LoadingScreen();
};

}  // namespace trainsim
