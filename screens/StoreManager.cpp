/*
 * Keeps the coin balance in the preferences and answers questions about rewards and prices. Awake
 * claims the shared reference, Start pays the first coins, and the getter and setter refresh
 * TotalCoinsEarned on the way.
 */
#include "screens/StoreManager.h"

#include <limits>

#include "core/GameConstants.h"
#include "platform/prefs/PrefsStore.h"

namespace trainsim {

void StoreManager::Awake() {
    // A later wallet neither replaces the first nor goes.
    if (!storeManager) {
        storeManager = this;
    }
}

void StoreManager::Start() {
    // Tied to the marker alone: once per installation, however often the game starts.
    if (GameConstants::ReturnIntPrefsData(GameConstants::FirstTimeEntry, 0) != 0) {
        return;
    }
    // The marker is written before the coins, so a stop between the two writes cannot lead to a
    // second payment.
    GameConstants::SavePrefsData(GameConstants::FirstTimeEntry, 1);
    SetTotalEarnedCoins(Credited(GetTotalEarnedCoins(), GameConstants::FirstTimeEntryCoins));
}

std::int32_t StoreManager::GetTotalEarnedCoins() {
    TotalCoinsEarned = GameConstants::Prefs().GetInt(TotalCoinsPrefs, 0);
    return TotalCoinsEarned;
}

void StoreManager::SetTotalEarnedCoins(std::int32_t temp) {
    TotalCoinsEarned = temp;
    static_cast<void>(GameConstants::Prefs().SetInt(TotalCoinsPrefs, temp));  // logs a refusal
}

std::int32_t StoreManager::GetRewardOfLevel(std::int32_t temp) const {
    // A negative index becomes a huge std::size_t, so at() throws for it as for one past the end.
    return RewardPerLevel.at(static_cast<std::size_t>(temp));
}

std::int32_t StoreManager::ReturnCostOfProduct(std::int32_t temp) const {
    return CostOfProduct.at(static_cast<std::size_t>(temp));
}

bool StoreManager::BuyCurrentProduct(std::int32_t temp) {
    // Only compares and takes no coins; a balance equal to the price is enough.
    return GetTotalEarnedCoins() >= ReturnCostOfProduct(temp);
}

std::int32_t StoreManager::Credited(std::int32_t balance, std::int32_t amount) {
    // Added in 64 bits: 2147483647 + 1 gives 2147483648, which is then held to 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(balance) + amount;
    constexpr std::int64_t kMost = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kLeast = std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum > kMost ? kMost : (sum < kLeast ? kLeast : sum));
}

}  // namespace trainsim
