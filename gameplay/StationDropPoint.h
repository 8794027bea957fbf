// A station stop: the train must stay inside until the indicator fills; then the signals turn
// green, the next part of the route appears and the guard volume beyond the station goes.
#pragma once

#include "platform/runtime/Behaviour.h"

namespace trainsim {

class StationDropPoint : public Behaviour {
public:
    Ref<GameObject> NextStations;
    Ref<GameObject> GreenLight1;
    Ref<GameObject> GreenLight2;
    Ref<GameObject> RedLight1;
    Ref<GameObject> RedLight2;
    Ref<GameObject> Station1FailCube;  ///< guards the track beyond the station
    bool Stay = true;                  ///< still to be served

    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace trainsim
