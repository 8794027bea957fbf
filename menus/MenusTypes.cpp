/*
 * Publishes the menu components to the type registry, each under a string name with the fields and
 * methods that can be reached by name. A chain of calls describes one component, and the member
 * pointers tie the strings to the C++ members. Members left out of a chain, such as private
 * helpers and the banner flag, stay reachable from C++ only.
 */
#include "menus/MenusTypes.h"

#include "menus/CharacterSelectionUIHandler.h"
#include "menus/ChosenTrainMark.h"
#include "menus/LevelSelectionUIHandler.h"
#include "menus/MainMenuUIHandler.h"
#include "menus/SelectedCharacterTraits.h"
#include "menus/SettingsUIHandler.h"
#include "menus/ShopUIHandler.h"
#include "menus/SimpleRewardedVideoHandler.h"
#include "platform/runtime/TypeRegistry.h"

namespace trainsim {

// The strings are what data files and automation use. A C++ member can be renamed freely as long
// as its string stays; changing a string cuts off the data that names it.
void RegisterMenusTypes(TypeRegistry& types) {
    // The four screen references are listed although Awake looks the screens up by name and
    // overwrites them.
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
    // This component looks nothing up for itself, so both references have to be supplied from
    // outside; Refresh does nothing while either is empty.
    types.Component<ChosenTrainMark>("ChosenTrainMark")
        .Field("Screen", &ChosenTrainMark::Screen)
        .Field("Mark", &ChosenTrainMark::Mark);
    // The order of Levels carries meaning, because a button's place in the list is its level
    // index. PlayLevel takes that index as its argument, while UnlockNextLevel takes none.
    types.Component<LevelSelectionUIHandler>("LevelSelectionUIHandler")
        .Field("BackBtn", &LevelSelectionUIHandler::BackBtn)
        .Field("RewardedBtn", &LevelSelectionUIHandler::RewardedBtn)
        .Field("Levels", &LevelSelectionUIHandler::Levels)
        .Field("MainMenu", &LevelSelectionUIHandler::MainMenu)
        .Method("PlayLevel", &LevelSelectionUIHandler::PlayLevel)
        .Method("UnlockNextLevel", &LevelSelectionUIHandler::UnlockNextLevel);
    // No methods are listed: the handlers are attached to the controls in Start and need no names.
    types.Component<SettingsUIHandler>("SettingsUIHandler")
        .Field("GraphicsSettingsDropDown", &SettingsUIHandler::GraphicsSettingsDropDown)
        .Field("PostProcessingToggle", &SettingsUIHandler::PostProcessingToggle)
        .Field("SoundSlider", &SettingsUIHandler::SoundSlider)
        .Field("MusicSlider", &SettingsUIHandler::MusicSlider)
        .Field("BackBtn", &SettingsUIHandler::BackBtn)
        .Field("MainMenu", &SettingsUIHandler::MainMenu);
    // RewardedVideoCompleteAction is also registered for CharacterSelectionUIHandler below; the
    // component name tells the two apart.
    types.Component<ShopUIHandler>("ShopUIHandler")
        .Field("BackBtn", &ShopUIHandler::BackBtn)
        .Field("MainMenu", &ShopUIHandler::MainMenu)
        .Method("RewardedVideoCompleteAction", &ShopUIHandler::RewardedVideoCompleteAction);
    types.Component<SimpleRewardedVideoHandler>("SimpleRewardedVideoHandler")
        .Field("CurrentRewardedVideoAction",
               &SimpleRewardedVideoHandler::CurrentRewardedVideoAction)
        .Field("RewardedAction", &SimpleRewardedVideoHandler::RewardedAction)
        .Method("ShowRewardedVideo", &SimpleRewardedVideoHandler::ShowRewardedVideo);
    // The entries of the train list have their own Decode and Encode overloads, which fix the keys
    // used for a train. The shared instance is static and set in Awake, so it has no entry here.
    types.Component<SelectedCharacterTraits>("SelectedCharacterTraits")
        .Field("_CharacterAttributes", &SelectedCharacterTraits::_CharacterAttributes)
        .Field("SelectionCamera", &SelectedCharacterTraits::SelectionCamera);
    // CurrentSelectedCharacter can be named here, but Start sets it to 0, so a starting value from
    // data does not last. UnlockCharacter is not listed and is reached through its button.
    types.Component<CharacterSelectionUIHandler>("CharacterSelectionUIHandler")
        .Field("LeftBtn", &CharacterSelectionUIHandler::LeftBtn)
        .Field("RightBtn", &CharacterSelectionUIHandler::RightBtn)
        .Field("SelectBtn", &CharacterSelectionUIHandler::SelectBtn)
        .Field("BackBtn", &CharacterSelectionUIHandler::BackBtn)
        .Field("UnlockCharacterBtn", &CharacterSelectionUIHandler::UnlockCharacterBtn)
        .Field("CharacterInfo", &CharacterSelectionUIHandler::CharacterInfo)
        .Field("CharacterName", &CharacterSelectionUIHandler::CharacterName)
        .Field("CharacterCost", &CharacterSelectionUIHandler::CharacterCost)
        .Field("CurrentSelectedCharacter", &CharacterSelectionUIHandler::CurrentSelectedCharacter)
        .Field("CurrencyAfterDeductions", &CharacterSelectionUIHandler::CurrencyAfterDeductions)
        .Field("MainMenu", &CharacterSelectionUIHandler::MainMenu)
        .Field("Bg", &CharacterSelectionUIHandler::Bg)
        .Method("RewardedVideoCompleteAction",
                &CharacterSelectionUIHandler::RewardedVideoCompleteAction);
}

}  // namespace trainsim
