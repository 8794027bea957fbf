/*
 * A routine started at each activation rereads the balance from the wallet, so a changed balance
 * shows without a notification.
 */
#include "screens/CurrenyUpdateUIHandler.h"

#include <string>

#include "screens/StoreManager.h"

namespace trainsim {

void CurrenyUpdateUIHandler::OnEnable() {
    StartRoutine(UpdateCurrencyUI());
}

Routine CurrenyUpdateUIHandler::UpdateCurrencyUI() {
    for (;;) {
        CurrencyText->SetText(std::to_string(StoreManager::storeManager->GetTotalEarnedCoins()));
        // Suspends the endless loop between refreshes.
        co_await WaitForSeconds(kRefreshSeconds);
    }
}

}  // namespace trainsim
