// The finish: staying inside until the indicator fills completes the level, once per level.
#pragma once

#include "platform/runtime/Behaviour.h"

namespace trainsim {

class LevelCompleteScript : public Behaviour {
public:
    bool Stay = true;  ///< the finish is still to be reached

    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace trainsim
