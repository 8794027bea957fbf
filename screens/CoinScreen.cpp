#include "screens/CoinScreen.h"

#include <string>

#include "platform/runtime/Runtime.h"
#include "screens/StoreManager.h"

namespace trainsim {

namespace {
constexpr double kCoinsStepSeconds = 0.001;
constexpr double kTotalStepSeconds = 0.0001;
}  // namespace

void CoinScreen::Shown() {
    // Paid on every showing: leaving during the count-up loses nothing.
    StoreManager& wallet = *StoreManager::storeManager;
    const std::int32_t earned = Earned();
    CurrentEarnedCoins = StoreManager::Credited(wallet.GetTotalEarnedCoins(), earned);
    wallet.SetTotalEarnedCoins(CurrentEarnedCoins);
}

void CoinScreen::PoppedIn() {
    StartRoutine(ShowScore());
}

Routine CoinScreen::ShowScore() {
    // A wider counter than the balance: counting up to the largest balance must end.
    for (std::int64_t i = 0; i <= Earned(); ++i) {
        co_await WaitForSeconds(kCoinsStepSeconds);
        CoinsEarned->SetText("coins earned:\t\t" + std::to_string(i));
    }
    for (std::int64_t i = 0; i <= StoreManager::storeManager->GetTotalEarnedCoins(); ++i) {
        co_await WaitForSeconds(kTotalStepSeconds);
        TotalCoinEarned->SetText("total coins:\t\t\t" + std::to_string(i));
    }
}

}  // namespace trainsim
