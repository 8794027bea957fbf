#include "gameplay/StopProgress.h"

#include "core/MenuHandler.h"
#include "gameplay/GameplayHandler.h"

namespace trainsim {

Ref<Image> ParkingIndicator() {
    return MenuHandler::menuHandler->gameplayHandler->ParkingImage;
}

bool AdvanceParking(Image& indicator) {
    indicator.gameObject().SetActive(true);
    // In single precision, as the indicator holds it: 200 steps stay just below 1.
    indicator.SetFillAmount(indicator.fillAmount + kParkingStep);
    return indicator.fillAmount == 1.0f;
}

void ResetParking(Image& indicator) {
    indicator.gameObject().SetActive(false);
    indicator.SetFillAmount(0.0f);
}

}  // namespace trainsim
