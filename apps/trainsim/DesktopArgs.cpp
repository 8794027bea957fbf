// Splits off the desktop's own flags; a run with nothing to do plays live.
#include "apps/trainsim/DesktopArgs.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "apps/automation/CommandLine.h"

namespace trainsim::app {

namespace {

// Both the parser and the usage text read this table. A new flag also needs its own branch in
// ParseDesktopArgs, or its value would land in the last one and be read as a quality preset.
constexpr std::array kDesktopFlags = {
    DesktopFlag{"--window", "WIDTHxHEIGHT", "the window's size in pixels, 1280x720 by default"},
    DesktopFlag{"--quality", "0..5", "the graphics preset over the saved one, 0 lowest"},
    DesktopFlag{"--screenshot-at", "SECONDS:FILE", "FILE gets the picture at SECONDS of game time"},
    DesktopFlag{"--record", "FILE", "live play: FILE gets its journal, for --replay FILE"},
};

bool IsDesktopFlag(const std::string& flag) {
    return std::any_of(kDesktopFlags.begin(), kDesktopFlags.end(),
                       [&flag](const DesktopFlag& f) { return f.name == flag; });
}

// Reads "1280x720" as 1280 and 720. The outputs may already be changed when it returns false, so
// the caller must treat false as an error and not use them.
bool ParseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    const char* end = text.data() + text.size();
    // Each number must fill its whole side: the left one stops exactly at the x, the right one at
    // the end of the text. So "1280x720p", "x720" and "1280x" are refused.
    const auto w = std::from_chars(text.data(), text.data() + x, width);
    const auto h = std::from_chars(text.data() + x + 1, end, height);
    return w.ec == std::errc() && w.ptr == text.data() + x && h.ec == std::errc() && h.ptr == end &&
           width >= 64 && height >= 64 && width <= 16384 && height <= 16384;
}

}  // namespace

std::span<const DesktopFlag> DesktopFlags() {
    return kDesktopFlags;
}

// Walks the arguments once. Flags from the table are taken with their values; all else goes to
// `rest` in order, unchecked. Errors are collected rather than thrown, so one run can report
// several.
DesktopArgs ParseDesktopArgs(const std::vector<std::string>& args) {
    DesktopArgs out;
    bool hasMode = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (!IsDesktopFlag(flag)) {
            out.help = out.help || flag == "--help";
            // These flags are only noted here and still go on to `rest`. Any of them means that
            // the run is not live play.
            hasMode = hasMode || flag == "--scenario" || flag == "--check-assets" ||
                      flag == "--frames" || flag == "--help" || flag == "--version" ||
                      flag == "--replay";
            out.rest.push_back(flag);
            continue;
        }
        // A value that looks like the next flag is a missing value, as for the shared flags.
        if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
            out.errors.push_back(flag + ": needs a value");
            // The index has not moved past the flag, so the next argument gets its own turn:
            // "--record --quality 3" reports --record and still sets quality 3.
            continue;
        }
        const std::string value = args[++i];
        if (flag == "--screenshot-at") {
            const auto colon = value.find(':');
            double seconds = 0.0;
            // Without a colon a ready-made failure stands in for the parse, and the test below
            // stops at it before using `colon` as an offset.
            const auto r = colon == std::string::npos
                               ? std::from_chars_result{value.data(), std::errc::invalid_argument}
                               : std::from_chars(value.data(), value.data() + colon, seconds);
            // "2.5:shot.png" passes. "2.5:" has no file, "2.5s:a.png" has text after the number,
            // and "inf:a.png" parses but is not finite.
            if (r.ec != std::errc() || r.ptr != value.data() + colon || !std::isfinite(seconds) ||
                seconds < 0.0 || colon + 1 >= value.size()) {
                out.errors.push_back("--screenshot-at: expected SECONDS:FILE, got \"" + value +
                                     "\"");
                continue;
            }
            out.screenshotAt = seconds;
            // Splits at the first colon only, so the file name may hold more: "3:C:/a.png" gives
            // "C:/a.png".
            out.screenshotFile = value.substr(colon + 1);
        } else if (flag == "--record") {
            out.record = value;
        } else if (flag == "--window") {
            if (!ParseSize(value, out.width, out.height)) {
                out.errors.push_back("--window: expected WIDTHxHEIGHT, got \"" + value + "\"");
            }
            out.windowGiven = true;
        } else {
            // Only --quality is left here. The whole value must be a number, so "3x" is refused as
            // well as 6.
            int preset = -1;
            const auto r = std::from_chars(value.data(), value.data() + value.size(), preset);
            if (r.ec != std::errc() || r.ptr != value.data() + value.size() || preset < 0 ||
                preset > 5) {
                out.errors.push_back("--quality: expected a preset from 0 to 5, got \"" + value +
                                     "\"");
                continue;
            }
            out.quality = preset;
        }
    }
    out.live = !hasMode;
    // With --help the usage is printed and nothing runs, so the clash is not worth an error.
    if (!out.live && !out.record.empty() && !out.help) {
        out.errors.push_back("--record: records live play only, not with a scenario or a replay");
    }
    return out;
}

std::string DesktopUsage() {
    // The runner's ways to start work here too, with the window showing every frame.
    std::string shared = automation::Usage("trainsim");
    // Drops the shared text's first line, as this usage has its own heading. Without a line break,
    // npos + 1 wraps to 0 and nothing is erased.
    shared.erase(0, shared.find('\n') + 1);
    std::string text =
        "usage:\n"
        "  trainsim [--window WIDTHxHEIGHT] [--quality 0..5] [--data-dir DIR] [--seed N]\n"
        "           [--offline] [--assets DIR] [--identifier ID] [--product-name NAME]\n"
        "           [--record FILE] [--trace OUT.jsonl]\n"
        "      plays the game in its window until the window is closed\n" +
        shared + "the desktop's own flags, with any of the above:\n";
    for (const DesktopFlag& flag : kDesktopFlags) {
        std::string left = "  " + std::string(flag.name) + " " + std::string(flag.value);
        // Descriptions start at column 32, or two spaces after a longer flag. "--window
        // WIDTHxHEIGHT" takes 23 characters with its indent and is padded by 9.
        left.resize(std::max<std::size_t>(left.size() + 2, 32), ' ');
        text += left + std::string(flag.about) + "\n";
    }
    return text;
}

}  // namespace trainsim::app
