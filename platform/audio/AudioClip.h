// A sound made from a few numbers in its file (notes, waves, envelopes), so no recordings ship.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/runtime/Asset.h"

namespace trainsim {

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

    // Mono samples from -1 to 1; made on first use (on the main thread) and released by
    // ReleaseCache. A voice that plays the clip keeps its own share of them.
    const std::vector<float>& Samples() const { return *SharedSamples(); }
    std::shared_ptr<const std::vector<float>> SharedSamples() const;
    void ReleaseCache() const { samples_.reset(); }
    bool Cached() const { return samples_ != nullptr; }

private:
    mutable std::shared_ptr<const std::vector<float>> samples_;
};

}  // namespace trainsim
