/*
 * Fails the level through the gameplay handler when a collider tagged as the train enters, with
 * the off-the-route text if no reason is set.
 */
#include "gameplay/LevelFailCube.h"

#include "core/MenuHandler.h"
#include "gameplay/FailReasons.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/StopProgress.h"
#include "platform/physics/Collider.h"

namespace trainsim {

void LevelFailCube::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag(kTrainTag)) {
        MenuHandler::menuHandler->gameplayHandler->FailLevel(
            reason.empty() ? fail_reason::kOffTheRoute : reason);
    }
}

}  // namespace trainsim
