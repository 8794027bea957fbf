// The host of the game scene: swaps the main-menu screen and the gameplay screen behind a
// loading overlay with the matching music, and holds what gameplay needs from the scene.
#pragma once

#include <vector>

#include "platform/runtime/Asset.h"
#include "platform/runtime/Behaviour.h"
#include "platform/runtime/Template.h"
#include "platform/ui/Button.h"

namespace trainsim {

class GameplayHandler;
class LevelSelectionUIHandler;

class MenuHandler : public Behaviour {
public:
    static inline Ref<MenuHandler> menuHandler;
    // No instance, as a fresh process starts.
    static void ResetStatics() { menuHandler = {}; }

    Ref<Template> MainMenuCanvas;
    Ref<GameObject> SpawnedMainMenu;
    Ref<GameObject> CharacterSelection;  ///< the train show-room
    Ref<Template> GameplayCanvas;
    Ref<GameObject> SpawnedGameplay;
    Ref<GameplayHandler> gameplayHandler;  ///< set by the gameplay screen when it starts
    Ref<LevelSelectionUIHandler> LevelSelectionUI;
    std::vector<Ref<Button>> Levels;   ///< index = level index
    std::vector<Ref<Template>> train;  ///< index = GameConstants.CurrentSelectedCharacter
    Ref<Template> GpButtons;           ///< the driving panel
    Ref<Material> Palms;
    Ref<Texture> WhitePalms;
    Ref<Texture> GreenPalms;
    Ref<Material> Terrain;
    Ref<Texture> GreenSurface;
    Ref<Texture> SnowSurface;
    Ref<Material> Mountains;
    Ref<Texture> GreenMountains;
    Ref<Texture> SnowMountains;
    Ref<Material> Rocks;
    Ref<Texture> GreenRocks;
    Ref<Texture> SnowRocks;

    void Awake() override;

    void DisplayMainMenu();
    void StartGameplay();
    void InitLevelSelection();
    void SetLevelSelectionUI(Ref<LevelSelectionUIHandler> levelSelectionUIHandler) {
        LevelSelectionUI = std::move(levelSelectionUIHandler);
    }
    void SetLevels(std::vector<Ref<Button>> AllLevels) { Levels = std::move(AllLevels); }

private:
    Ref<GameObject> SpawnScreen(const Ref<Template>& screen);
};

}  // namespace trainsim
