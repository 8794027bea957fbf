// The short way to write a tune: "C5 E5 G5:2 . C5+E5+G5:4 | x" - one token a step.
//   C5        a note for one step        C5:2     for two steps (any positive number)
//   C4+E4+G4  a chord                    .        a rest          x   a hit (noise tracks)
//   |         a bar line, for the reader only
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Result.h"

namespace trainsim {

struct SequenceStep {
    enum class Kind { Rest, Hit, Notes };

    Kind kind = Kind::Rest;
    std::vector<double> frequencies;  ///< Hz, for notes and chords
    double steps = 1.0;
    std::string token;  ///< as written, for messages
    int index = 0;      ///< 1-based position among the tokens, for messages
};

// The steps, or a failure naming the first token that does not read.
Result<std::vector<SequenceStep>> ParseSequence(std::string_view text);

}  // namespace trainsim
