// A fail volume: entering it fails the level. It guards where the train must not go.
#pragma once

#include <string>

#include "platform/runtime/Behaviour.h"

namespace trainsim {

class LevelFailCube : public Behaviour {
public:
    std::string reason;  ///< what the failed screen says; empty: a general one

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace trainsim
