// A journal of live play: everything that reached the game from outside it, frame by frame, so
// that the session can be played again exactly. One JSON object a line: a header, one line a
// frame (its real time in microseconds and what came in during it), and an end line at quit.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/runtime/Result.h"

namespace trainsim {

// The layout this reader and writer agree on; a journal of another layout is refused.
inline constexpr int kJournalFormat = 1;
// A journal is read whole: ten minutes of play are well under a megabyte.
inline constexpr std::uintmax_t kJournalMaxBytes = 64u << 20;

struct JournalHeader {
    int format = kJournalFormat;
    std::string version;  ///< the program that recorded it
    std::uint64_t seed = 0;
    std::string identifier;
    std::string productName;
    bool online = true;
    bool simulateAds = true;              ///< the sandbox networks answered their own loads
    std::string assets;                   ///< the content hash of the assets played with
    std::optional<std::string> settings;  ///< the settings file as it stood at the start
};

// One frame. Events are objects with "k", their kind:
//   press, release {a}        an input action
//   axis {a, v}               an axis moved
//   pointer {p, x, y, id}     down/move/up in canvas pixels (id 0, the mouse's, is left out);
//                             a down names what it hit ("hit")
//   dialog {title, button}    the player answered the open dialog ({title, dismiss: true})
//   ad {network, kind, event} a report the player's close of a full-screen ad sent
//   movie {file, ok, error}   how a full-screen movie ended
//   suspend, resume, close    focus lost, and back; the window's close button
struct JournalFrame {
    std::uint64_t frame = 0;  ///< from 1
    std::int64_t micros = 0;  ///< the frame's real time
    std::vector<nlohmann::json> events;
};

struct Journal {
    JournalHeader header;
    std::vector<JournalFrame> frames;
    bool ended = false;  ///< the end line is there: the game quit (otherwise it crashed)
};

// The real time a journal's frame steps by; the same in live play and in its replay.
inline double FrameSecondsOf(std::int64_t micros) {
    return static_cast<double>(micros) * 1e-6;
}

std::string FormatHeader(const JournalHeader& header);
std::string FormatFrame(const JournalFrame& frame);
std::string FormatEnd(std::uint64_t frames);

// Reads a journal; the error names the line and says what is wrong with it.
Result<Journal> ParseJournal(std::string_view text);
Result<Journal> ReadJournalFile(const std::filesystem::path& file);

// What a message says of an event: "pointer down at (960, 540) on Canvas/Play".
std::string DescribeEvent(const nlohmann::json& event);

}  // namespace trainsim
