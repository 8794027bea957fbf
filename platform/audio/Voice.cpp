// A voice's playback: moving on through its clip, wrapping loops, resampling to the device.
#include "platform/audio/Voice.h"

#include <cmath>

#include "platform/audio/AudioClip.h"

namespace trainsim {

namespace {

std::int64_t End(const Voice& voice) {
    return voice.sampleCount * kSubsamples;
}

// Brings a position past the end back into the clip; false when a one-shot has run out.
bool Settle(Voice& voice) {
    const std::int64_t end = End(voice);
    if (voice.position < end) {
        return true;
    }
    if (voice.loop) {
        voice.position %= end;
        return true;
    }
    voice.finished = true;
    return false;
}

}  // namespace

void AdvanceVoice(Voice& voice, std::int64_t ticks) {
    if (voice.finished || ticks <= 0) {
        return;
    }
    // Nanoseconds times samples a second are billionths of a sample. At the clip's own rate the
    // sum stays exact; another rate rounds to the nearest billionth.
    const std::int64_t moved = ticks * voice.sampleRate;
    voice.position +=
        voice.rate == 1.0f
            ? moved
            : std::llround(static_cast<double>(moved) * static_cast<double>(voice.rate));
    Settle(voice);
}

void RenderVoice(Voice& voice, float* out, int frames, int deviceRate, float gain) {
    if (voice.finished || deviceRate <= 0) {
        return;
    }
    if (!voice.samples && voice.made) {
        voice.samples = voice.made->Get();
    }
    if (!voice.samples) {
        return;
    }
    const std::vector<float>& data = *voice.samples;
    const std::size_t count = data.size();
    const std::int64_t perSecond = static_cast<std::int64_t>(voice.sampleRate) * kSubsamples;
    const std::int64_t step = voice.rate == 1.0f
                                  ? (perSecond + deviceRate / 2) / deviceRate
                                  : std::llround(static_cast<double>(perSecond) *
                                                 static_cast<double>(voice.rate) / deviceRate);
    for (int frame = 0; frame < frames; ++frame) {
        if (!Settle(voice)) {
            return;
        }
        const auto index = static_cast<std::size_t>(voice.position / kSubsamples);
        const float fraction =
            static_cast<float>(voice.position % kSubsamples) / static_cast<float>(kSubsamples);
        const float here = data[index];
        // Past the last sample a loop leans into its first, a one-shot into silence.
        const float next = index + 1 < count ? data[index + 1] : (voice.loop ? data[0] : 0.0f);
        const float value = (here + (next - here) * fraction) * gain;
        out[2 * frame] += value;
        out[2 * frame + 1] += value;
        voice.position += step;
    }
    Settle(voice);
}

}  // namespace trainsim
