// A trigger relay: fires the level's event lists when a body passes its tag test, its
// component test, or both (then twice).
#pragma once

#include <string>

#include "platform/runtime/Behaviour.h"
#include "platform/runtime/EventList.h"

namespace trainsim {

class GenericTriggerHandler : public Behaviour {
public:
    bool isInRoot = false;  ///< test the root of the other body instead of the collider's object
    bool withTag = false;
    bool withComponent = false;
    Ref<Behaviour> CollisionWith;  ///< the component instance the component test looks for
    std::string CollisionTag;
    EventList onTriggerEnter;
    EventList onTriggerStay;
    EventList onTriggerExit;

    void OnTriggerEnter(Collider& other) override { Relay(other, onTriggerEnter); }
    void OnTriggerStay(Collider& other) override { Relay(other, onTriggerStay); }
    void OnTriggerExit(Collider& other) override { Relay(other, onTriggerExit); }

private:
    void Relay(Collider& other, const EventList& phase);
};

}  // namespace trainsim
