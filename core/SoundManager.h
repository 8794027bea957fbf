// The game's music and interface sounds: one music source for the menu or the gameplay tune,
// and one-shot sources for the click and the two level jingles.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/Behaviour.h"

namespace trainsim {

class SoundManager : public Behaviour {
public:
    static inline Ref<SoundManager> soundManager;
    // No instance, as a fresh process starts.
    static void ResetStatics() { soundManager = {}; }

    Ref<AudioClip> ButtonSoundAudioClip;
    Ref<AudioClip> LevelCompleteClip;
    Ref<AudioClip> LevelFailClip;
    Ref<AudioClip> MenuMusicClip;
    Ref<AudioClip> GameplayMusicClip;
    Ref<AudioSource> ButtonAudioSource;
    Ref<AudioSource> LevelCompleteAudioSource;
    Ref<AudioSource> LevelFailAudioSource;
    Ref<AudioSource> GameMusicAudioSource;

    void Awake() override;
    void Start() override;

    void PlayMainMenuMusic(float intensity);
    void PlayGameplayMusic(float intensity);
    void StopMusic();
    void PlayLevelCompleteMusic();
    void PlayLevelFailMusic();
    void PlayButtonSound();
    void SetMusicVolume(float MusicVolume);

private:
    void PlayMusic(const Ref<AudioClip>& clip, float intensity);
};

}  // namespace trainsim
