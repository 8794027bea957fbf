// The coin wallet: the balance lives in the settings store; the wallet holds what coins are
// worth (a reward per level, a price per train, a reward per video) and pays the first-start
// coins once per installation.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/runtime/Behaviour.h"

namespace trainsim {

class StoreManager : public Behaviour {
public:
    static constexpr const char* TotalCoinsPrefs = "TotalCoinsEarned";

    std::int32_t TotalCoinsEarned = 0;         ///< the balance as last read or written
    std::vector<std::int32_t> RewardPerLevel;  ///< index = level index
    std::vector<std::int32_t> CostOfProduct;   ///< index = train index
    std::int32_t VideoReward = 0;
    static inline Ref<StoreManager> storeManager;
    // No instance, as a fresh process starts.
    static void ResetStatics() { storeManager = {}; }

    void Awake() override;
    void Start() override;

    std::int32_t GetTotalEarnedCoins();
    void SetTotalEarnedCoins(std::int32_t temp);
    std::int32_t GetRewardOfLevel(std::int32_t temp) const;
    std::int32_t ReturnCostOfProduct(std::int32_t temp) const;
    bool BuyCurrentProduct(std::int32_t temp);

    // The balance after crediting `amount`: at the largest balance a counter holds, the credit
    // stops there instead of wrapping round.
    static std::int32_t Credited(std::int32_t balance, std::int32_t amount);
};

}  // namespace trainsim
