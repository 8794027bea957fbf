// The clip file (assets/audio/<Name>.json), read and checked into an AudioClip.
//
//   {"sampleRate": 22050, "tempo": 120, "length": 16, "wrap": true,
//    "tracks": [{"wave": "square", "volume": 0.3, "lowpass": 3000,
//                "envelope": {"attack": 0.01, "decay": 0.1, "sustain": 0.6, "release": 0.1},
//                "notes": [{"pitch": "C5", "start": 0, "length": 0.5, "volume": 1}]},
//               {"wave": "noise", "seed": 7, "sequence": ". x . x", "step": 1, "repeat": 4}]}
//
// With "tempo" (beats a minute) every time but the envelope's is in beats, else in seconds.
// Waves: sine, square, triangle, saw, noise. A track has "notes" or a "sequence" (see
// NoteSequence.h) with its "step", "start" and "repeat". "wrap" folds the tails past "length"
// onto the start, for music that loops without a seam.
#pragma once

#include <memory>
#include <string>

#include "platform/runtime/FieldCodec.h"

namespace trainsim {

class Asset;

// Throws DataError naming the file, the JSON path and the reason.
std::unique_ptr<Asset> ParseAudioClip(const std::string& name, const std::string& file,
                                      const Json& json);

}  // namespace trainsim
