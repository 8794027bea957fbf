// The clip synthesiser: each note an oscillator shaped by its track's envelope, each track
// softened and scaled, the tracks summed and kept within -1..1.
#include "platform/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/audio/AudioClip.h"

namespace trainsim {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Rounds off the corner where a wave jumps (poly-BLEP), so high square and saw notes do not
// whistle with aliases at the clips' low sample rate.
double Blep(double phase, double step) {
    if (phase < step) {
        const double t = phase / step;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - step) {
        const double t = (phase - 1.0) / step;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// A small, fast generator; the same seed gives the same hiss on every machine.
class Noise {
public:
    explicit Noise(std::uint32_t seed) {
        // Spread nearby seeds apart; xorshift needs a state other than zero.
        std::uint32_t h = (seed + 0x9e3779b9u) * 0x85ebca6bu;
        h ^= h >> 13;
        state_ = h == 0 ? 0x6d2b79f5u : h;
    }
    double Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t state_;
};

double WaveAt(AudioClip::Wave wave, double phase, double step, Noise& noise) {
    switch (wave) {
        case AudioClip::Wave::Sine:
            return std::sin(kTwoPi * phase);
        case AudioClip::Wave::Square: {
            const double half = std::fmod(phase + 0.5, 1.0);
            return (phase < 0.5 ? 1.0 : -1.0) + Blep(phase, step) - Blep(half, step);
        }
        case AudioClip::Wave::Triangle: {
            // Starts at zero and rises, like the sine, so a note begins without a step.
            const double shifted = std::fmod(phase + 0.25, 1.0);
            return 1.0 - 4.0 * std::abs(shifted - 0.5);
        }
        case AudioClip::Wave::Saw:
            return 2.0 * phase - 1.0 - Blep(phase, step);
        case AudioClip::Wave::Noise:
            return noise.Next();
    }
    return 0.0;
}

// The envelope's level `t` seconds into a note that is still held.
double HeldLevel(const AudioClip::Envelope& envelope, double t) {
    if (t < envelope.attack) {
        return t / envelope.attack;
    }
    t -= envelope.attack;
    if (t < envelope.decay) {
        return 1.0 - (1.0 - envelope.sustain) * (t / envelope.decay);
    }
    return envelope.sustain;
}

std::int64_t ToSamples(double seconds, double rate) {
    return std::llround(std::max(0.0, seconds) * rate);
}

// Adds one note into `out`, cut where `out` ends.
void RenderNote(const AudioClip::Track& track, const AudioClip::Note& note, double rate,
                Noise& noise, std::vector<double>& out) {
    const std::int64_t first = ToSamples(note.start, rate);
    const std::int64_t held = ToSamples(note.length, rate);
    const std::int64_t released = ToSamples(track.envelope.release, rate);
    const double offLevel = HeldLevel(track.envelope, static_cast<double>(held) / rate);
    const double step = note.frequency / rate;
    const auto size = static_cast<std::int64_t>(out.size());
    double phase = 0.0;
    for (std::int64_t k = 0; k < held + released && first + k < size; ++k) {
        double level = 0.0;
        if (k < held) {
            level = HeldLevel(track.envelope, static_cast<double>(k) / rate);
        } else {
            level =
                offLevel * (1.0 - static_cast<double>(k - held) / static_cast<double>(released));
        }
        out[static_cast<std::size_t>(first + k)] +=
            WaveAt(track.wave, phase, step, noise) * level * note.volume;
        phase += step;
        phase -= std::floor(phase);
    }
}

// Two gentle one-pole stages: takes the buzz off squares and saws without a ringing edge.
void LowPass(std::vector<double>& samples, double cutoff, double rate) {
    if (!(cutoff > 0.0)) {
        return;
    }
    const double a = 1.0 - std::exp(-kTwoPi * cutoff / rate);
    double first = 0.0;
    double second = 0.0;
    for (double& s : samples) {
        first += a * (s - first);
        second += a * (first - second);
        s = second;
    }
}

// Where the track's last sound ends, in samples.
std::size_t TrackEnd(const AudioClip::Track& track, double rate) {
    std::int64_t end = 0;
    for (const AudioClip::Note& note : track.notes) {
        end = std::max(end, ToSamples(note.start, rate) + ToSamples(note.length, rate) +
                                ToSamples(track.envelope.release, rate));
    }
    return static_cast<std::size_t>(end);
}

}  // namespace

std::vector<float> Synthesise(const AudioClip& clip) {
    const std::size_t count = clip.SampleCount();
    if (count == 0) {
        return {};
    }
    const double rate = static_cast<double>(std::max(1, clip.sampleRate));
    std::vector<double> mix(count, 0.0);
    for (const AudioClip::Track& track : clip.tracks) {
        // A wrapping clip renders its tails in full and folds them onto its start.
        std::vector<double> sound(clip.wrap ? std::max(count, TrackEnd(track, rate)) : count, 0.0);
        Noise noise(track.seed);
        for (const AudioClip::Note& note : track.notes) {
            RenderNote(track, note, rate, noise, sound);
        }
        LowPass(sound, track.lowpass, rate);
        for (std::size_t i = 0; i < sound.size(); ++i) {
            mix[i % count] += sound[i] * track.volume;
        }
    }
    // Loud chords are turned down as a whole rather than clipped.
    double peak = 0.0;
    for (double s : mix) {
        peak = std::max(peak, std::abs(s));
    }
    const double gain = peak > 1.0 ? 1.0 / peak : 1.0;
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] = static_cast<float>(std::clamp(mix[i] * gain, -1.0, 1.0));
    }
    return samples;
}

}  // namespace trainsim
