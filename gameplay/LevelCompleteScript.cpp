/*
 * Fills the shared parking indicator while the train stays in the finish volume, then raises
 * isLevelComplete on the gameplay handler. Leaving early empties the indicator, so the stay must
 * be unbroken.
 */
#include "gameplay/LevelCompleteScript.h"

#include "core/MenuHandler.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/StopProgress.h"
#include "platform/physics/Collider.h"

namespace trainsim {

void LevelCompleteScript::OnTriggerStay(Collider& other) {
    if (!other.gameObject().CompareTag(kTrainTag)) {
        return;
    }
    Image& indicator = *ParkingIndicator();
    // Stay is tested first, so a finish already reached does not show the indicator again.
    if (!Stay || !AdvanceParking(indicator)) {
        return;
    }
    Stay = false;
    ResetParking(indicator);
    MenuHandler::menuHandler->gameplayHandler->isLevelComplete = true;
}

void LevelCompleteScript::OnTriggerExit(Collider& other) {
    if (other.gameObject().CompareTag(kTrainTag)) {
        ResetParking(*ParkingIndicator());
    }
}

}  // namespace trainsim
