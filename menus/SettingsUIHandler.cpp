/*
 * Applies the settings controls to the running game and keeps the two volumes in the preferences.
 * Start attaches the listeners first and then loads the stored volumes into the sliders, so a
 * change made by loading runs the same handlers as a change made by the player. Sound volume goes
 * to the mixer's listener, music volume to the sound manager. Graphics quality and post-processing
 * are applied to the application directly and are not stored here.
 */
#include "menus/SettingsUIHandler.h"

#include <array>

#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "platform/audio/AudioMixer.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {

// Maps a dropdown position to a quality level: entry 0 gives 5, entry 1 gives 3 and entry 2 gives
// 0. Any other entry gives -1, which the caller takes as no change.
int SettingsUIHandler::PresetOf(int entry) {
    constexpr std::array<int, 3> kPresets = {5, 3, 0};
    return entry >= 0 && entry < static_cast<int>(kPresets.size())
               ? kPresets[static_cast<std::size_t>(entry)]
               : -1;
}

void SettingsUIHandler::Awake() {
    if (GameObject* parent = gameObject().Parent()) {
        MainMenu = parent->FindChild("Main Menu");
    }
}

void SettingsUIHandler::Start() {
    const Ref<SettingsUIHandler> self(this);
    auto clicked = [](auto action) {
        // Accepts and ignores whatever arguments an event passes, so one wrapper serves both value
        // changes and plain clicks. The handlers read the control's value themselves.
        return [action](auto&&...) {
            SoundManager::soundManager->PlayButtonSound();
            action();
        };
    };
    // The listeners go on before the stored volumes are set below; a change made earlier would
    // reach no handler.
    GraphicsSettingsDropDown->onValueChanged.AddListener(
        clicked([self] { self->ChangeGraphicsState(); }));
    PostProcessingToggle->onValueChanged.AddListener(
        clicked([self] { self->ChangePostProcessingStatus(); }));
    SoundSlider->onValueChanged.AddListener(clicked([self] { self->SoundSliderValue(); }));
    MusicSlider->onValueChanged.AddListener(clicked([self] { self->MusicSliderValue(); }));
    BackBtn->onClick.AddListener(clicked([self] { self->BackToMainMenu(); }));

    // A stored volume unlike the laid-out slider raises the slider's handler: it is written
    // back and applied.
    SoundSlider->SetValue(GameConstants::ReturnFloatPrefsData(GameConstants::SoundPrefs, 1.0f));
    MusicSlider->SetValue(GameConstants::ReturnFloatPrefsData(GameConstants::MusicPrefs, 1.0f));
    // Applied directly as well, because a stored volume equal to the slider's laid-out value
    // raises no change and MusicSliderValue would not run.
    SoundManager::soundManager->SetMusicVolume(
        GameConstants::ReturnFloatPrefsData(GameConstants::MusicPrefs, 1.0f));
    // The flag has to start equal to the toggle, since ChangePostProcessingStatus flips the flag
    // and does not read the toggle. Starting unequal, the two would stay opposite after each
    // click.
    GameConstants::PostProcessingStatus = PostProcessingToggle->isOn;
    runtime().application().postProcessing = GameConstants::PostProcessingStatus;
}

void SettingsUIHandler::ChangeGraphicsState() {
    // Level 0 is a valid preset, so the test is for 0 or more and not for a nonzero value.
    if (const int preset = PresetOf(GraphicsSettingsDropDown->value); preset >= 0) {
        runtime().application().SetQualityLevel(preset);
    }
}

void SettingsUIHandler::ChangePostProcessingStatus() {
    GameConstants::PostProcessingStatus = !GameConstants::PostProcessingStatus;
    // The renderer reads the platform's flag: the game's own only mirrors the toggle.
    runtime().application().postProcessing = GameConstants::PostProcessingStatus;
}

void SettingsUIHandler::SoundSliderValue() {
    // Saved at each change of the slider, so there is no separate step to confirm or to save on
    // leaving the screen.
    GameConstants::SavePrefsData(GameConstants::SoundPrefs, SoundSlider->value);
    runtime().GetService<AudioMixer>().SetListenerVolume(SoundSlider->value);
}

void SettingsUIHandler::MusicSliderValue() {
    GameConstants::SavePrefsData(GameConstants::MusicPrefs, MusicSlider->value);
    SoundManager::soundManager->SetMusicVolume(MusicSlider->value);
}

void SettingsUIHandler::BackToMainMenu() {
    MainMenu->SetActive(true);
    GameManager::gameManager->ChangeGameState(GameState::MainMenu);
    gameObject().SetActive(false);
}

}  // namespace trainsim
