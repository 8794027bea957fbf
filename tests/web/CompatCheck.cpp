// The web toolchain's stand-ins for what its C++ library lacks behave as the standard ones do:
// number text read and written the way the game's files and traces need, bit casts, and a
// routine that suspends and resumes. Built for WebAssembly and run under Node.js (no GoogleTest
// there); prints each failed case and exits 1.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/runtime/Routine.h"

namespace {

int failures = 0;

void Check(bool held, const std::string& what) {
    if (!held) {
        std::printf("FAIL %s\n", what.c_str());
        ++failures;
    }
}

struct ReadCase {
    std::string_view text;
    std::errc error;
    std::size_t used;  ///< characters read
    double value;      ///< when read
};

void ReadsNumbersAsFromChars() {
    const ReadCase cases[] = {
        {"1.5", std::errc{}, 3, 1.5},
        {"-0.25", std::errc{}, 5, -0.25},
        {"1e3", std::errc{}, 3, 1000.0},
        {"0.02x", std::errc{}, 4, 0.02},  // stops at the first character that is not the number's
        {"0x1p3", std::errc{}, 1, 0.0},   // no hexadecimal without its format
        {"+1", std::errc::invalid_argument, 0, 0.0},
        {" 1", std::errc::invalid_argument, 0, 0.0},
        {"", std::errc::invalid_argument, 0, 0.0},
        {"abc", std::errc::invalid_argument, 0, 0.0},
        {"1e999", std::errc::result_out_of_range, 5, 0.0},
    };
    for (const ReadCase& c : cases) {
        double value = -7.0;
        const auto [ptr, ec] = std::from_chars(c.text.data(), c.text.data() + c.text.size(), value);
        const std::string name = "from_chars \"" + std::string(c.text) + "\"";
        Check(ec == c.error, name + ": error code");
        Check(static_cast<std::size_t>(ptr - c.text.data()) == c.used, name + ": characters read");
        Check(ec == std::errc{} ? value == c.value : value == -7.0, name + ": value");
    }
}

struct WriteCase {
    float value;
    std::string_view text;
};

void WritesTheShortestFloatThatReadsBack() {
    // A float written as the volumes in traces are: the fewest digits that read back the same.
    const WriteCase cases[] = {
        {0.3f, "0.3"}, {1.0f, "1"}, {0.0f, "0"}, {-2.5f, "-2.5"}, {0.1f, "0.1"}, {1e-07f, "1e-07"},
    };
    for (const WriteCase& c : cases) {
        char text[32] = {};
        const auto [end, ec] = std::to_chars(text, text + sizeof text - 1, c.value);
        Check(ec == std::errc{} &&
                  std::string_view(text, static_cast<std::size_t>(end - text)) == c.text,
              "to_chars " + std::string(c.text) + " wrote " + text);
    }
    const float awkward[] = {0.1f + 0.7f, 3.4028235e38f, 1.17549435e-38f, 123456.79f};
    for (const float value : awkward) {
        char text[32] = {};
        std::to_chars(text, text + sizeof text - 1, value);
        Check(std::strtof(text, nullptr) == value, std::string("to_chars ") + text + " reads back");
    }
    char tiny[2] = {};
    const auto [end, ec] = std::to_chars(tiny, tiny + 1, 0.125f);
    Check(ec == std::errc::value_too_large && end == tiny + 1, "to_chars into too small a buffer");
}

void BitCastsKeepTheBits() {
    const float values[] = {1.0f, -0.0f, 0.1f, INFINITY};
    for (const float value : values) {
        const auto bits = std::bit_cast<std::uint32_t>(value);
        std::uint32_t copied = 0;
        std::memcpy(&copied, &value, sizeof copied);
        Check(bits == copied, "bit_cast of " + std::to_string(value));
        Check(std::bit_cast<float>(bits) == value || std::isnan(value), "bit_cast back");
    }
}

trainsim::Routine CountTwice(int& count, bool fail) {
    ++count;
    co_await std::suspend_always{};
    if (fail) {
        throw std::runtime_error("derailed");
    }
    ++count;
}

void RoutinesSuspendAndResume() {
    for (const bool fail : {false, true}) {
        int count = 0;
        trainsim::Routine routine = CountTwice(count, fail);
        trainsim::Routine::Handle handle = routine.Release();
        Check(count == 0, "a routine waits for its first resume");
        handle.resume();
        Check(count == 1 && !handle.done(), "the first resume runs it to its wait");
        handle.resume();
        Check(handle.done(), "the second resume runs it to its end");
        Check(count == (fail ? 1 : 2), "the routine's second part ran as far as it could");
        Check(static_cast<bool>(handle.promise().error) == fail,
              "a throw inside is kept for the scheduler");
        handle.destroy();
    }
}

}  // namespace

int main() {
    ReadsNumbersAsFromChars();
    WritesTheShortestFloatThatReadsBack();
    BitCastsKeepTheBits();
    RoutinesSuspendAndResume();
    std::printf("%s\n", failures == 0 ? "compat: every case held" : "compat: some cases failed");
    return failures == 0 ? 0 : 1;
}
