// trainsim as a function: the desktop game with its window, playing live or a scenario.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace trainsim::app {

// `args` without the program name; the exit codes are trainsim-headless's. `assetSearch`: where
// to look for the assets without --assets, in order; empty: the source tree's.
int RunDesktop(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const std::vector<std::filesystem::path>& assetSearch = {});

}  // namespace trainsim::app
