#include "core/SoundManager.h"

namespace trainsim {

void SoundManager::Awake() {
    // A second manager stays, unregistered; the game scene has one.
    if (!soundManager) {
        soundManager = this;
    }
}

void SoundManager::Start() {
    // The music source gets its clip only from the two music calls.
    ButtonAudioSource->clip = ButtonSoundAudioClip;
    LevelCompleteAudioSource->clip = LevelCompleteClip;
    LevelFailAudioSource->clip = LevelFailClip;
}

void SoundManager::PlayMusic(const Ref<AudioClip>& clip, float intensity) {
    GameMusicAudioSource->clip = clip;
    GameMusicAudioSource->Play();
    GameMusicAudioSource->SetVolume(intensity);
}

void SoundManager::PlayMainMenuMusic(float intensity) {
    PlayMusic(MenuMusicClip, intensity);
}

void SoundManager::PlayGameplayMusic(float intensity) {
    PlayMusic(GameplayMusicClip, intensity);
}

void SoundManager::StopMusic() {
    GameMusicAudioSource->Stop();
}

void SoundManager::PlayLevelCompleteMusic() {
    LevelCompleteAudioSource->Play();
}

void SoundManager::PlayLevelFailMusic() {
    LevelFailAudioSource->Play();
}

void SoundManager::PlayButtonSound() {
    ButtonAudioSource->Play();
}

void SoundManager::SetMusicVolume(float MusicVolume) {
    GameMusicAudioSource->SetVolume(MusicVolume);
}

}  // namespace trainsim
