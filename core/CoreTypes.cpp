#include "core/CoreTypes.h"

#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/LoadingHandler.h"
#include "core/MenuHandler.h"
#include "core/SoundManager.h"
#include "core/VideoSplashScreen.h"
#include "platform/runtime/TypeRegistry.h"

namespace trainsim {

void RegisterCoreTypes(TypeRegistry& types) {
    types.Component<GameManager>("GameManager")
        .Field("CurrentState", &GameManager::CurrentState)
        .Field("PreviousState", &GameManager::PreviousState)
        .Field("ShowNoAds", &GameManager::ShowNoAds)
        .Field("isLoading", &GameManager::isLoading)
        .Method("BackFromGameplay", &GameManager::BackFromGameplay);

    types.Component<VideoSplashScreen>("VideoSplashScreen");
    types.Component<LoadingHandler>("LoadingHandler");

    types.Component<MenuHandler>("MenuHandler")
        .Field("MainMenuCanvas", &MenuHandler::MainMenuCanvas)
        .Field("SpawnedMainMenu", &MenuHandler::SpawnedMainMenu)
        .Field("CharacterSelection", &MenuHandler::CharacterSelection)
        .Field("GameplayCanvas", &MenuHandler::GameplayCanvas)
        .Field("SpawnedGameplay", &MenuHandler::SpawnedGameplay)
        .Field("Levels", &MenuHandler::Levels)
        .Field("train", &MenuHandler::train)
        .Field("GpButtons", &MenuHandler::GpButtons)
        .Field("Palms", &MenuHandler::Palms)
        .Field("WhitePalms", &MenuHandler::WhitePalms)
        .Field("GreenPalms", &MenuHandler::GreenPalms)
        .Field("Terrain", &MenuHandler::Terrain)
        .Field("GreenSurface", &MenuHandler::GreenSurface)
        .Field("SnowSurface", &MenuHandler::SnowSurface)
        .Field("Mountains", &MenuHandler::Mountains)
        .Field("GreenMountains", &MenuHandler::GreenMountains)
        .Field("SnowMountains", &MenuHandler::SnowMountains)
        .Field("Rocks", &MenuHandler::Rocks)
        .Field("GreenRocks", &MenuHandler::GreenRocks)
        .Field("SnowRocks", &MenuHandler::SnowRocks)
        .Method("DisplayMainMenu", &MenuHandler::DisplayMainMenu)
        .Method("StartGameplay", &MenuHandler::StartGameplay)
        .Method("InitLevelSelection", &MenuHandler::InitLevelSelection);

    types.Component<SoundManager>("SoundManager")
        .Field("ButtonSoundAudioClip", &SoundManager::ButtonSoundAudioClip)
        .Field("LevelCompleteClip", &SoundManager::LevelCompleteClip)
        .Field("LevelFailClip", &SoundManager::LevelFailClip)
        .Field("MenuMusicClip", &SoundManager::MenuMusicClip)
        .Field("GameplayMusicClip", &SoundManager::GameplayMusicClip)
        .Field("ButtonAudioSource", &SoundManager::ButtonAudioSource)
        .Field("LevelCompleteAudioSource", &SoundManager::LevelCompleteAudioSource)
        .Field("LevelFailAudioSource", &SoundManager::LevelFailAudioSource)
        .Field("GameMusicAudioSource", &SoundManager::GameMusicAudioSource)
        .Method("PlayMainMenuMusic", &SoundManager::PlayMainMenuMusic)
        .Method("PlayGameplayMusic", &SoundManager::PlayGameplayMusic)
        .Method("StopMusic", &SoundManager::StopMusic)
        .Method("PlayLevelCompleteMusic", &SoundManager::PlayLevelCompleteMusic)
        .Method("PlayLevelFailMusic", &SoundManager::PlayLevelFailMusic)
        .Method("PlayButtonSound", &SoundManager::PlayButtonSound)
        .Method("SetMusicVolume", &SoundManager::SetMusicVolume);

    types.StaticField("GameConstants.CurrentLevel", &GameConstants::CurrentLevel);
    types.StaticField("GameConstants.TotalLevelsUnlocked", &GameConstants::TotalLevelsUnlocked);
    types.StaticField("GameConstants.TotalLevelsInGame", &GameConstants::TotalLevelsInGame);
    types.StaticField("GameConstants.FirstTimeEntryCoins", &GameConstants::FirstTimeEntryCoins);
    types.StaticField("GameConstants.CurrentSelectedCharacter",
                      &GameConstants::CurrentSelectedCharacter);
    types.StaticField("GameConstants.RewardedVideoViewReward",
                      &GameConstants::RewardedVideoViewReward);
    types.StaticField("GameConstants.PostProcessingStatus", &GameConstants::PostProcessingStatus);
    types.StaticField("GameConstants.isInGameplay", &GameConstants::isInGameplay);
}

}  // namespace trainsim
