// A fail volume: entering it fails the level. It guards where the train must not go.
#pragma once

#include "platform/runtime/Behaviour.h"

namespace trainsim {

class LevelFailCube : public Behaviour {
public:
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace trainsim
