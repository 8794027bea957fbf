// A sound on an object: a button's click, the menu music, the train's horn.
#pragma once

#include <cstdint>

#include "platform/audio/AudioClip.h"
#include "platform/runtime/Behaviour.h"
#include "platform/runtime/Object.h"

namespace trainsim {

// Plays through the runtime's AudioMixer (AddAudio). Each play, stop and volume change is
// traced as {"type": "sound", "source": <object name>, "clip": <clip name or null>,
// "op": "play" | "stop" | "volume", "volume": <the source's volume after it>}; a stop only when
// it ends a sound that was playing.
class AudioSource : public Behaviour {
public:
    Ref<AudioClip> clip;
    float volume = 1.0f;       ///< 0..1; change it with SetVolume while a sound plays
    float pitch = 1.0f;        ///< playback rate, 0.25..4 (2: an octave up); SetPitch while playing
    bool loop = false;         ///< read when the sound starts
    bool playOnAwake = false;  ///< plays each time the source is switched on

    void Awake() override;
    void OnEnable() override;
    // Switching the source or its object off, or destroying it, stops the sound.
    void OnDisable() override;

    // From the clip's start, in place of a sound already playing. Needs the source active and
    // enabled; without a clip it is traced and nothing plays.
    void Play();
    void Stop();
    // False once a one-shot clip has played to its end.
    bool isPlaying() const;
    void SetVolume(float value);
    // Not traced: an engine's pitch may follow its speed every frame.
    void SetPitch(float value);
    // Seconds into the clip while it plays, 0 otherwise.
    float time() const;

private:
    void Record(const char* op) const;

    std::uint64_t voice_ = 0;  ///< the mixer's voice, taken on the first Play
};

}  // namespace trainsim
