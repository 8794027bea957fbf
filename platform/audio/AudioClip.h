// A sound made from a few numbers in its file (notes, waves, envelopes), so no recordings ship.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/runtime/Asset.h"

namespace trainsim {

// Where a clip's samples are kept once made: shared by the clip, the worker that makes them and
// the voices waiting to play them, each of which may read it from another thread.
class ClipSamples {
public:
    // Null until the samples are made.
    std::shared_ptr<const std::vector<float>> Get() const;
    void Set(std::shared_ptr<const std::vector<float>> samples);

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const std::vector<float>> samples_;
};

class AudioClip : public Asset {
public:
    using Asset::Asset;

    enum class Wave { Sine, Square, Triangle, Saw, Noise };

    // How loud a note is over its life: up in `attack`, down to `sustain` in `decay`, held while
    // the note lasts, then gone in `release` after it. Times in seconds, sustain 0 to 1.
    struct Envelope {
        double attack = 0.005;
        double decay = 0.0;
        double sustain = 1.0;
        double release = 0.02;
    };

    struct Note {
        double frequency = 440.0;  ///< Hz; a noise track ignores it
        double start = 0.0;        ///< seconds from the clip's start
        double length = 0.1;       ///< seconds held, before the release
        float volume = 1.0f;
    };

    struct Track {
        Wave wave = Wave::Sine;
        float volume = 0.5f;
        Envelope envelope;
        double lowpass = 0.0;    ///< cut-off in Hz that softens the track; 0: none
        std::uint32_t seed = 1;  ///< a noise track's generator
        std::vector<Note> notes;
    };

    int sampleRate = 22050;
    double length = 0.0;  ///< seconds; 0: up to the end of the last note's release
    bool wrap = false;    ///< made to loop: what rings past the end sounds again from the start
    std::vector<Track> tracks;

    int SampleRate() const { return sampleRate; }
    std::size_t SampleCount() const;
    // Seconds, as whole samples make it.
    double Length() const;

    // Mono samples from -1 to 1, made here and now if they are not made yet (tools and tests:
    // the mixer never asks for them this way). A voice that plays the clip keeps its own share.
    const std::vector<float>& Samples() const { return *SharedSamples(); }
    std::shared_ptr<const std::vector<float>> SharedSamples() const;
    // The samples if they are made, else null; never makes them.
    std::shared_ptr<const std::vector<float>> ReadySamples() const { return made_->Get(); }
    const std::shared_ptr<ClipSamples>& Made() const { return made_; }
    bool Cached() const { return ReadySamples() != nullptr; }

    // Samples made for a sound device stay until the game closes; others go here.
    void ReleaseCache() const;
    // Marks the samples as wanted for the device, so ReleaseCache leaves them.
    void Keep() const { kept_ = true; }
    // Makes the samples now and keeps them (the worker's job, done on the caller's thread).
    void Prepare() const;

    // A copy of the clip's data, for a worker to make the samples from while the asset may go.
    std::unique_ptr<AudioClip> Recipe() const;

private:
    std::shared_ptr<ClipSamples> made_ = std::make_shared<ClipSamples>();
    mutable bool kept_ = false;
};

}  // namespace trainsim
