// A source plays its clip on its own voice of the mixer and writes what it does to the trace.
#include "platform/audio/AudioSource.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/Volume.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {

namespace {
// "ButtonClick" for the asset "audio/ButtonClick", as the trace names clips.
std::string ClipName(const AudioClip& clip) {
    // Turns a component's clip, volume, pitch and loop settings into calls on one mixer voice, and
    // traces plays, stops and volume changes. The voice id is taken on the first Play and kept, so
    // a replay replaces the earlier sound; until then it is 0 and the mixer is left alone. The
    // public fields are the source's own state, and the setters pass changes on to a sound already
    // playing.
    constexpr std::string_view kFolder = "audio/";
    const std::string& name = clip.name();
    return name.starts_with(kFolder) ? name.substr(kFolder.size()) : name;
}
}  // namespace

void AudioSource::Awake() {
    // The fields can be filled without passing through the setters, so they are brought into range
    // before they are used.
    volume = ClampVolume(volume);
    pitch = ClampRate(pitch);
}

void AudioSource::OnEnable() {
    if (playOnAwake) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        runtime().log().Warning(gameObject().Path() +
                                ": an audio source that is switched off cannot play");
        return;
    }
    AudioMixer& mixer = runtime().GetService<AudioMixer>();
    if (voice_ == 0) {
        voice_ = mixer.NewVoice();
    }
    // Clamped again because the public field may have been written since Awake, and Record traces
    // this value. The pitch is clamped inside the mixer's Play.
    volume = ClampVolume(volume);
    if (const AudioClip* sound = clip.Get()) {
        mixer.Play(voice_, *sound, volume, loop, pitch);
    } else {
        // Playing without a clip still ends the earlier sound, and the trace below gets a play
        // with a null clip.
        mixer.Stop(voice_);
        runtime().log().Warning(gameObject().Path() +
                                ": an audio source without a clip was played");
    }
    Record("play");
}

void AudioSource::Stop() {
    AudioMixer* mixer = runtime().FindService<AudioMixer>();
    // Disabling calls this whether or not anything sounds, so a silent source must return before
    // Record.
    if (mixer == nullptr || voice_ == 0 || !mixer->IsPlaying(voice_)) {
        return;
    }
    mixer->Stop(voice_);
    Record("stop");
}

bool AudioSource::isPlaying() const {
    const AudioMixer* mixer = runtime().FindService<AudioMixer>();
    return mixer != nullptr && voice_ != 0 && mixer->IsPlaying(voice_);
}

void AudioSource::SetVolume(float value) {
    const float clamped = ClampVolume(value);
    // Setting the same volume again, after clamping, does nothing, so a call made each frame adds
    // no trace entries while the value stays put.
    if (clamped == volume) {
        return;
    }
    volume = clamped;
    // With no voice yet the new volume just waits in the field for the next Play.
    if (AudioMixer* mixer = runtime().FindService<AudioMixer>(); mixer != nullptr && voice_ != 0) {
        mixer->SetVolume(voice_, volume);
    }
    Record("volume");
}

void AudioSource::SetPitch(float value) {
    const float clamped = ClampRate(value);
    if (clamped == pitch) {
        return;
    }
    pitch = clamped;
    if (AudioMixer* mixer = runtime().FindService<AudioMixer>(); mixer != nullptr && voice_ != 0) {
        mixer->SetRate(voice_, pitch);
    }
}

// The position is in the clip's own seconds, so at pitch 2 it runs ahead of the game's clock.
float AudioSource::time() const {
    const AudioMixer* mixer = runtime().FindService<AudioMixer>();
    return mixer != nullptr && voice_ != 0 ? static_cast<float>(mixer->Position(voice_)) : 0.0f;
}

void AudioSource::Record(const char* op) const {
    // Read at the time of the call, so a clip swapped while the old one sounds is the one named in
    // a later stop.
    const AudioClip* sound = clip.Get();
    runtime().trace().Emit(
        "sound", {{"source", gameObject().name()},
                  {"clip", sound ? nlohmann::json(ClipName(*sound)) : nlohmann::json(nullptr)},
                  {"op", op},
                  {"volume", TracedVolume(volume)}});
}

}  // namespace trainsim
