// What the platform calls to put sound into a game: the mixer, the component type, the clips.
#pragma once

#include "platform/audio/AudioMixer.h"

namespace trainsim {

class Assets;
class TypeRegistry;

// "AudioSource" with its fields (clip, volume, pitch, loop, playOnAwake) and the methods event
// lists may call (Play, Stop, SetVolume, SetPitch).
void RegisterAudioTypes(TypeRegistry& types);

// The "audio" asset folder: assets/audio/<Name>.json, referred to as "$audio/<Name>". Call it
// before LoadDirectory.
void RegisterAudioAssets(Assets& assets);

// Lets go of every clip's samples that no device needs; a clip still playing keeps its own
// until it ends.
void ReleaseAudioCaches(const Assets& assets);

// A sound device is there: every clip of the "audio" folder is made on the mixer's worker and
// kept, so that no frame waits on synthesis.
void PrepareAudioClips(const Assets& assets, AudioMixer& mixer);

}  // namespace trainsim
