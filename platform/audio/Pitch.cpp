// Note names to frequencies, in equal temperament around A4 = 440 Hz.
#include "platform/audio/Pitch.h"

#include <cmath>

namespace trainsim {

std::optional<double> NoteFrequency(std::string_view name) {
    // Semitones above C for A..G.
    static constexpr int kLetters[] = {9, 11, 0, 2, 4, 5, 7};
    if (name.size() < 2 || name.size() > 3 || name[0] < 'A' || name[0] > 'G') {
        return std::nullopt;
    }
    int semitone = kLetters[name[0] - 'A'];
    std::size_t at = 1;
    if (name[at] == '#' || name[at] == 'b') {
        semitone += name[at] == '#' ? 1 : -1;
        ++at;
    }
    if (at + 1 != name.size() || name[at] < '0' || name[at] > '8') {
        return std::nullopt;
    }
    const int octave = name[at] - '0';
    const int midi = (octave + 1) * 12 + semitone;
    return 440.0 * std::pow(2.0, static_cast<double>(midi - 69) / 12.0);
}

}  // namespace trainsim
