// The desktop app's own flags, taken out before the rest go to the shared command line.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace trainsim::app {

struct DesktopArgs {
    std::optional<double> screenshotAt;  ///< --screenshot-at SECONDS:FILE
    std::filesystem::path screenshotFile;
    int width = 1280;  ///< --window WIDTHxHEIGHT
    int height = 720;
    std::optional<int> quality;       ///< --quality 0..5
    std::vector<std::string> rest;    ///< everything else, in order
    std::vector<std::string> errors;  ///< each names the flag and says why
    bool live = false;                ///< no scenario, check or smoke run: play
};

DesktopArgs ParseDesktopArgs(const std::vector<std::string>& args);

}  // namespace trainsim::app
