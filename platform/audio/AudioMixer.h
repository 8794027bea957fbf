// The mixer: every playing sound, the listener's volume, and the stereo mix the device plays.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/ClipWorker.h"
#include "platform/audio/Voice.h"
#include "platform/runtime/Service.h"

namespace trainsim {

class AudioClip;
class Runtime;

// Sounds are started, stopped and turned up or down from the main thread; Mix renders them on
// the audio device's thread. The two share the voices under a mutex that each side holds only
// to copy or hand over what changed, never while rendering.
//
// Who moves the sounds on:
// - with a device attached, the device does, by the samples each Mix call renders;
// - without one (headless runs, tests), the game clock does, in the tween phase of each frame
//   (after Update, before routines resume): a sound started at game time T with length L
//   reports isPlaying until the first frame whose time reaches T + L, so a routine that waits
//   the clip's length alongside its Play resumes to find it finished.
// The first Mix call attaches the device; SetDeviceAttached(false) gives the clock back to the
// game (the device closed).
//
// Clips are never synthesised inside a call that plays them: without a device none is needed,
// and with one PrepareInBackground makes them on a worker. A clip played before it is made is
// playing (and traced) from the call on, and is heard from its start once its samples are there.
// Where there are no threads (the browser) MakeClipsBetweenFrames has the main thread make them
// instead, a slice each frame in the tween phase, a clip waiting to be heard first.
class AudioMixer : public Service {
public:
    using VoiceId = std::uint64_t;

    explicit AudioMixer(Runtime& runtime);
    ~AudioMixer() override;

    // ----- main thread

    // A new voice for a source to play on; 0 is never one.
    VoiceId NewVoice() { return nextVoice_++; }
    // Plays `clip` on `voice` from its start at `rate` (1: as made), in place of what the voice
    // was playing. An empty clip plays nothing.
    void Play(VoiceId voice, const AudioClip& clip, float volume, bool loop, float rate = 1.0f);
    void Stop(VoiceId voice);
    void SetVolume(VoiceId voice, float volume);
    // Speeds a playing sound up or slows it down from where it is (ClampRate).
    void SetRate(VoiceId voice, float rate);
    bool IsPlaying(VoiceId voice) const;
    // Seconds into the clip; 0 when the voice is not playing.
    double Position(VoiceId voice) const;
    std::size_t PlayingCount() const;

    // Scales every sound, music included; clamped to 0..1, traced when it changes.
    float ListenerVolume() const;
    void SetListenerVolume(float volume);

    // Has the worker make the clip's samples and keeps them until the game closes.
    void PrepareInBackground(const AudioClip& clip);
    // Blocks until the worker has made every clip it was given; false when `within` passes.
    bool WaitUntilPrepared(std::chrono::milliseconds within) const;
    // Clips given from now on are made on the main thread, kClipSamplesPerFrame samples' worth
    // in each frame's tween phase. Call it before the first PrepareInBackground.
    void MakeClipsBetweenFrames();
    // About a millisecond of synthesis in the browser (a few on a phone): the longest music
    // takes a second or so of frames, and none of them stalls.
    static constexpr std::size_t kClipSamplesPerFrame = 65536;
    // Made between frames: works on the waiting clips for about `samples` samples now (while
    // a movie plays, the page has time to spare); false when none was waiting.
    bool MakeClips(std::size_t samples);

    void SetDeviceAttached(bool attached);
    bool DeviceAttached() const;

    void OnTweens() override;
    // The app is closing: nothing more sounds, on a device or not.
    void OnQuit() override;

    // ----- the device's thread (one caller at a time)

    // Fills `frames` stereo frames (left, right, left, ...) at `deviceSampleRate`, each sample
    // within -1..1, and moves the sounds on by what it rendered.
    void Mix(float* interleavedStereo, int frames, int deviceSampleRate);

private:
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;

    Runtime* runtime_;  ///< owns this service and outlives it
    VoiceId nextVoice_ = 1;

    mutable std::mutex mutex_;  ///< guards what follows, down to mixing_
    std::vector<Voice> voices_;
    float listener_ = 1.0f;
    bool deviceAttached_ = false;
    bool held_ = false;  ///< the game is held: the device plays silence
    std::uint64_t nextGeneration_ = 1;

    std::vector<Voice> mixing_;  ///< the device thread's copy, kept to reuse its memory

    std::unique_ptr<ClipWorker> worker_;  ///< made with the first clip to prepare
    ClipWorker::Threading clipThreading_ = ClipWorker::Threading::OwnThread;
};

// Adds the mixer to `runtime` (or finds the one already there).
AudioMixer& AddAudio(Runtime& runtime);

}  // namespace trainsim
