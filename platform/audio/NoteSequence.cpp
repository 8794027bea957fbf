// Reads the token form of a tune into steps.
#include "platform/audio/NoteSequence.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "platform/audio/Pitch.h"

namespace trainsim {

namespace {

// Turns a tune's text into steps in two passes: the text is cut at whitespace, then each token
// becomes one step, a rest, a hit or one or more notes. A length may follow a colon, and note
// names joined by '+' sound as a chord, each looked up through NoteFrequency. The first bad token
// ends the parse with a failure naming it, and no steps are returned.
std::vector<std::string_view> Tokens(std::string_view text) {
    std::vector<std::string_view> tokens;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t begin = text.find_first_not_of(" \t\r\n", at);
        if (begin == std::string_view::npos) {
            break;
        }
        std::size_t end = text.find_first_of(" \t\r\n", begin);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        tokens.push_back(text.substr(begin, end - begin));
        at = end;
    }
    return tokens;
}

// The number must fill the whole text: "2x" stops at the x and is refused, as are an empty text,
// "0", "-1" and "inf".
std::optional<double> PositiveNumber(std::string_view text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value) || !(value > 0.0)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

Result<std::vector<SequenceStep>> ParseSequence(std::string_view text) {
    std::vector<SequenceStep> steps;
    int index = 0;
    for (std::string_view token : Tokens(text)) {
        if (token == "|") {
            continue;
        }
        // Counted from 1 and after the bar check, so in "C5 | E5" the E5 is token 2.
        ++index;
        const auto fail = [&](const std::string& reason) {
            return Failure{"token " + std::to_string(index) + " \"" + std::string(token) +
                           "\": " + reason};
        };
        SequenceStep step;
        step.token = std::string(token);
        step.index = index;
        std::string_view body = token;
        // Splits at the first colon: "C5:1.5" gives body "C5" and 1.5 steps, while "C5:2:3" fails
        // because "2:3" is not a number.
        if (const std::size_t colon = token.find(':'); colon != std::string_view::npos) {
            body = token.substr(0, colon);
            const std::optional<double> count = PositiveNumber(token.substr(colon + 1));
            if (!count) {
                return fail("the length after ':' is a number of steps above 0");
            }
            step.steps = *count;
        }
        if (body == ".") {
            step.kind = SequenceStep::Kind::Rest;
        } else if (body == "x") {
            step.kind = SequenceStep::Kind::Hit;
        } else {
            step.kind = SequenceStep::Kind::Notes;
            std::size_t at = 0;
            while (true) {
                const std::size_t plus = body.find('+', at);
                // For "C4+E4" this yields "C4", then "E4" from position 3. On the last name plus
                // is npos, and substr cuts the oversized count at the end of the body.
                const std::string_view name = body.substr(at, plus - at);
                const std::optional<double> frequency = NoteFrequency(name);
                if (!frequency) {
                    return fail(
                        "\"" + std::string(name) +
                        "\" is not a note (a name like C5 or F#4, '.' for a rest, 'x' for a hit)");
                }
                step.frequencies.push_back(*frequency);
                if (plus == std::string_view::npos) {
                    break;
                }
                at = plus + 1;
            }
        }
        steps.push_back(std::move(step));
    }
    // Empty text, or nothing but bars, gives an empty list and not a failure.
    return steps;
}

}  // namespace trainsim
