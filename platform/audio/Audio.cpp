// Registration of the audio layer with the platform's types and assets.
#include "platform/audio/Audio.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipFormat.h"
#include "platform/runtime/Assets.h"
#include "platform/runtime/TypeRegistry.h"

namespace trainsim {

// Hooks sound into the platform's type registry and asset kinds, then walks the loaded assets to
// free or prepare clip samples. Both walks see just the assets already loaded when they run.
// Preparing marks a clip as kept, and a later release then passes over it.
void RegisterAudioTypes(TypeRegistry& types) {
    types.Component<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("SetVolume", &AudioSource::SetVolume)
        .Method("SetPitch", &AudioSource::SetPitch);
}

void RegisterAudioAssets(Assets& assets) {
    assets.AddKind({"audio", ParseAudioClip, nullptr});
}

void ReleaseAudioCaches(const Assets& assets) {
    for (const std::string& name : assets.Names()) {
        // Names from other folders are dropped here, before any lookup; a name that gives no
        // AudioClip is passed over too.
        if (name.starts_with("audio/")) {
            if (Ref<AudioClip> clip = assets.Find<AudioClip>(name)) {
                clip->ReleaseCache();
            }
        }
    }
}

void PrepareAudioClips(const Assets& assets, AudioMixer& mixer) {
    for (const std::string& name : assets.Names()) {
        if (name.starts_with("audio/")) {
            if (Ref<AudioClip> clip = assets.Find<AudioClip>(name)) {
                mixer.PrepareInBackground(*clip);
            }
        }
    }
}

}  // namespace trainsim
