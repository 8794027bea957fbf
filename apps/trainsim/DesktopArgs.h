// The desktop app's own flags, taken out before the rest go to the shared command line.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace trainsim::app {

struct DesktopArgs {
    std::optional<double> screenshotAt;  ///< --screenshot-at SECONDS:FILE
    std::filesystem::path screenshotFile;
    int width = 1280;  ///< --window WIDTHxHEIGHT
    int height = 720;
    bool windowGiven = false;         ///< --window was given: its size wins over the saved one
    std::optional<int> quality;       ///< --quality 0..5
    std::filesystem::path record;     ///< --record FILE: live play's journal
    std::vector<std::string> rest;    ///< everything else, in order
    std::vector<std::string> errors;  ///< each names the flag and says why
    bool live = false;                ///< no scenario, check or smoke run: play
    bool help = false;                ///< --help: the desktop's usage, then exit
};

// One flag only the desktop takes; each takes a value.
struct DesktopFlag {
    std::string_view name;
    std::string_view value;  ///< how the value is written, for the usage
    std::string_view about;
};

std::span<const DesktopFlag> DesktopFlags();

DesktopArgs ParseDesktopArgs(const std::vector<std::string>& args);

// trainsim's usage: live play, the desktop's own flags, and the runner's ways to start.
std::string DesktopUsage();

}  // namespace trainsim::app
