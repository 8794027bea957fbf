// Splits off --screenshot-at, --window and --quality; a run with nothing to do plays live.
#include "apps/trainsim/DesktopArgs.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace trainsim::app {

namespace {

bool ParseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    const char* end = text.data() + text.size();
    const auto w = std::from_chars(text.data(), text.data() + x, width);
    const auto h = std::from_chars(text.data() + x + 1, end, height);
    return w.ec == std::errc() && w.ptr == text.data() + x && h.ec == std::errc() && h.ptr == end &&
           width >= 64 && height >= 64 && width <= 16384 && height <= 16384;
}

}  // namespace

DesktopArgs ParseDesktopArgs(const std::vector<std::string>& args) {
    DesktopArgs out;
    bool hasMode = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        const bool takesValue =
            flag == "--screenshot-at" || flag == "--window" || flag == "--quality";
        if (!takesValue) {
            hasMode = hasMode || flag == "--scenario" || flag == "--check-assets" ||
                      flag == "--frames" || flag == "--help";
            out.rest.push_back(flag);
            continue;
        }
        if (i + 1 >= args.size()) {
            out.errors.push_back(flag + ": needs a value");
            break;
        }
        const std::string value = args[++i];
        if (flag == "--screenshot-at") {
            const auto colon = value.find(':');
            double seconds = 0.0;
            const auto r = colon == std::string::npos
                               ? std::from_chars_result{value.data(), std::errc::invalid_argument}
                               : std::from_chars(value.data(), value.data() + colon, seconds);
            if (r.ec != std::errc() || r.ptr != value.data() + colon || !std::isfinite(seconds) ||
                seconds < 0.0 || colon + 1 >= value.size()) {
                out.errors.push_back("--screenshot-at: expected SECONDS:FILE, got \"" + value +
                                     "\"");
                continue;
            }
            out.screenshotAt = seconds;
            out.screenshotFile = value.substr(colon + 1);
        } else if (flag == "--window") {
            if (!ParseSize(value, out.width, out.height)) {
                out.errors.push_back("--window: expected WIDTHxHEIGHT, got \"" + value + "\"");
            }
        } else {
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
    return out;
}

}  // namespace trainsim::app
