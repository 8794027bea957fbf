#include "menus/MenusTypes.h"

#include "menus/LevelSelectionUIHandler.h"
#include "menus/MainMenuUIHandler.h"
#include "platform/runtime/TypeRegistry.h"

namespace trainsim {

void RegisterMenusTypes(TypeRegistry& types) {
    types.Component<MainMenuUIHandler>("MainMenuUIHandler")
        .Field("PlayBtn", &MainMenuUIHandler::PlayBtn)
        .Field("RateUsBtn", &MainMenuUIHandler::RateUsBtn)
        .Field("MoreAppsBtn", &MainMenuUIHandler::MoreAppsBtn)
        .Field("ShopBtn", &MainMenuUIHandler::ShopBtn)
        .Field("CharacterSelectionBtn", &MainMenuUIHandler::CharacterSelectionBtn)
        .Field("SettingsBtn", &MainMenuUIHandler::SettingsBtn)
        .Field("LevelSelection", &MainMenuUIHandler::LevelSelection)
        .Field("Shop", &MainMenuUIHandler::Shop)
        .Field("Settings", &MainMenuUIHandler::Settings)
        .Field("CharacterSelection", &MainMenuUIHandler::CharacterSelection);
    types.Component<LevelSelectionUIHandler>("LevelSelectionUIHandler")
        .Field("BackBtn", &LevelSelectionUIHandler::BackBtn)
        .Field("RewardedBtn", &LevelSelectionUIHandler::RewardedBtn)
        .Field("Levels", &LevelSelectionUIHandler::Levels)
        .Field("MainMenu", &LevelSelectionUIHandler::MainMenu)
        .Method("PlayLevel", &LevelSelectionUIHandler::PlayLevel)
        .Method("UnlockNextLevel", &LevelSelectionUIHandler::UnlockNextLevel);
}

}  // namespace trainsim
