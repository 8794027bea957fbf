/*
 * Fills the shared parking indicator while the train stays at the station, then opens the route
 * ahead and removes the stop. Leaving early empties the indicator, so the count starts over.
 */
#include "gameplay/StationDropPoint.h"

#include "gameplay/StopProgress.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {

void StationDropPoint::OnTriggerStay(Collider& other) {
    if (!other.gameObject().CompareTag(kTrainTag)) {
        return;
    }
    Image& indicator = *ParkingIndicator();
    if (!Stay) {
        return;
    }
    if (!AdvanceParking(indicator)) {
        return;
    }
    // Cleared before the removal, so that a further stay report finds the stop closed and
    // TrainSounds sees it as served.
    Stay = false;
    ResetParking(indicator);
    NextStations->SetActive(true);
    RedLight1->SetActive(false);
    RedLight2->SetActive(false);
    GreenLight1->SetActive(true);
    GreenLight2->SetActive(true);
    Station1FailCube->SetActive(false);
    runtime().Destroy(gameObject());
}

void StationDropPoint::OnTriggerExit(Collider& other) {
    if (other.gameObject().CompareTag(kTrainTag)) {
        ResetParking(*ParkingIndicator());
    }
}

}  // namespace trainsim
