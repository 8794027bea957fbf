// Turns a clip's notes into samples: oscillators, envelopes, a soft low-pass, the mix of tracks.
#pragma once

#include <vector>

namespace trainsim {

class AudioClip;

// The clip's SampleCount() mono samples, all within -1..1; the same clip always gives the same
// samples (noise comes from each track's seed).
std::vector<float> Synthesise(const AudioClip& clip);

}  // namespace trainsim
