// Note names as the clip files write them: "C5", "F#4", "Bb3" (A4 is 440 Hz).
#pragma once

#include <optional>
#include <string_view>

namespace trainsim {

// The frequency in Hz of a note name (letter A-G, then # or b, then octave 0-8); none when
// the text is not one.
std::optional<double> NoteFrequency(std::string_view name);

}  // namespace trainsim
