/*
 * Describes the screen components to a TypeRegistry, pairing a text name with each component type
 * and with pointers to the data members it exposes. One call to RegisterScreensTypes makes all the
 * entries, and no state is kept here. The strings are written by hand beside the member pointers,
 * so renaming a C++ member leaves the outside name as it was, and a new member stays unlisted
 * until a line is added.
 */
#include "screens/ScreensTypes.h"

#include "platform/runtime/TypeRegistry.h"
#include "screens/CurrenyUpdateUIHandler.h"
#include "screens/DialougPopupHandler.h"
#include "screens/LevelCompleteMenuUIHandler.h"
#include "screens/LevelFailMenuUIHandler.h"
#include "screens/PauseMenuUIHandler.h"
#include "screens/SimpleButtonScaleUIHandler.h"
#include "screens/StoreManager.h"

namespace trainsim {

void RegisterScreensTypes(TypeRegistry& types) {
    // Data has to match these names letter for letter, odd spellings included, so changing one
    // means changing the data with it.
    types.Component<DialougPopupHandler>("DialougPopupHandler")
        .Field("DialougRef", &DialougPopupHandler::DialougRef)
        .Field("HeadingText", &DialougPopupHandler::HeadingText)
        .Field("MessageText", &DialougPopupHandler::MessageText)
        .Field("OkBtn", &DialougPopupHandler::OkBtn)
        .Field("ScaleSpeed", &DialougPopupHandler::ScaleSpeed);
    // No fields: the scales, tween time and waits are compile-time constants, so data can attach
    // the pulse but not tune it.
    types.Component<SimpleButtonScaleUIHandler>("SimpleButtonScaleUIHandler");

    // TotalCoinsEarned is a copy of the stored balance, so a value set through this field lasts
    // only until the wallet next reads or writes the balance.
    types.Component<StoreManager>("StoreManager")
        .Field("TotalCoinsEarned", &StoreManager::TotalCoinsEarned)
        .Field("RewardPerLevel", &StoreManager::RewardPerLevel)
        .Field("CostOfProduct", &StoreManager::CostOfProduct)
        .Field("VideoReward", &StoreManager::VideoReward);
    types.Component<CurrenyUpdateUIHandler>("CurrenyUpdateUIHandler")
        .Field("CurrencyText", &CurrenyUpdateUIHandler::CurrencyText);

    types.Component<LevelCompleteMenuUIHandler>("LevelCompleteMenuUIHandler")
        .Field("DialougRef", &LevelCompleteMenuUIHandler::DialougRef)
        .Field("NextBtn", &LevelCompleteMenuUIHandler::NextBtn)
        .Field("RestartBtn", &LevelCompleteMenuUIHandler::RestartBtn)
        .Field("HomeBtn", &LevelCompleteMenuUIHandler::HomeBtn)
        .Field("CoinsEarned", &LevelCompleteMenuUIHandler::CoinsEarned)
        .Field("TotalCoinEarned", &LevelCompleteMenuUIHandler::TotalCoinEarned)
        .Field("ScaleSpeed", &LevelCompleteMenuUIHandler::ScaleSpeed)
        .Field("CurrentEarnedCoins", &LevelCompleteMenuUIHandler::CurrentEarnedCoins)
        .Field("isRestart", &LevelCompleteMenuUIHandler::isRestart)
        .Field("isHome", &LevelCompleteMenuUIHandler::isHome)
        .Field("isNext", &LevelCompleteMenuUIHandler::isNext);
    // Unlike the level-complete entry it has no NextBtn or isNext, and it adds FailReasonText.
    types.Component<LevelFailMenuUIHandler>("LevelFailMenuUIHandler")
        .Field("DialougRef", &LevelFailMenuUIHandler::DialougRef)
        .Field("RestartBtn", &LevelFailMenuUIHandler::RestartBtn)
        .Field("HomeBtn", &LevelFailMenuUIHandler::HomeBtn)
        .Field("CoinsEarned", &LevelFailMenuUIHandler::CoinsEarned)
        .Field("TotalCoinEarned", &LevelFailMenuUIHandler::TotalCoinEarned)
        .Field("ScaleSpeed", &LevelFailMenuUIHandler::ScaleSpeed)
        .Field("CurrentEarnedCoins", &LevelFailMenuUIHandler::CurrentEarnedCoins)
        .Field("isRestart", &LevelFailMenuUIHandler::isRestart)
        .Field("isHome", &LevelFailMenuUIHandler::isHome)
        .Field("FailReasonText", &LevelFailMenuUIHandler::FailReasonText);
    // ResumeBtn has no flag beside it, whereas RestartBtn and HomeBtn each have one.
    types.Component<PauseMenuUIHandler>("PauseMenuUIHandler")
        .Field("DialougRef", &PauseMenuUIHandler::DialougRef)
        .Field("ResumeBtn", &PauseMenuUIHandler::ResumeBtn)
        .Field("RestartBtn", &PauseMenuUIHandler::RestartBtn)
        .Field("HomeBtn", &PauseMenuUIHandler::HomeBtn)
        .Field("ScaleSpeed", &PauseMenuUIHandler::ScaleSpeed)
        .Field("isRestart", &PauseMenuUIHandler::isRestart)
        .Field("isHome", &PauseMenuUIHandler::isHome);
}

}  // namespace trainsim
