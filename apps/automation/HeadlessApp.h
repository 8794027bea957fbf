// trainsim-headless as a function: arguments in, exit code out, so tests can run it in-process.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace trainsim {
class Backend;
class Platform;
class TypeRegistry;
}  // namespace trainsim

namespace trainsim::automation {

class Registry;

namespace exit_code {
inline constexpr int kHeld = 0;       ///< every step held (or the check found nothing)
inline constexpr int kFailed = 1;     ///< a step failed, or the run threw
inline constexpr int kMalformed = 2;  ///< a flag, the scenario or the data cannot be used
}  // namespace exit_code

struct HeadlessSetup {
    std::string program = "trainsim-headless";  ///< in the usage, --version and messages
    std::filesystem::path defaultAssets;
    // Where to look for the assets without --assets, in order; empty: defaultAssets alone.
    std::vector<std::filesystem::path> assetSearch;
    // The game's component types and static fields, for the platform and for checking scenarios.
    std::function<void(TypeRegistry&)> registerGameTypes;
    // Steps and conditions beyond the built-in ones.
    std::function<void(Registry&)> registerSteps;
    // Binds the game to a platform that is about to run; the handle lives as long as the run
    // and lets go before the platform does.
    std::function<std::shared_ptr<void>(Platform&)> startGame;
    // The backend the run's frames go through; unset: the headless one. It may throw when it
    // cannot start (no display).
    std::function<std::shared_ptr<Backend>(Platform&)> makeBackend;
    // Configuration files the game cannot start without ("ads" for ads.json): --check-assets
    // refuses assets that lack one, rather than let the game fall back on defaults unseen.
    std::vector<std::string> requiredConfigs;
    // The game's own checks of loaded data, each problem as "file: at /path: reason";
    // --check-assets lists them all (the game's start refuses the first).
    std::function<std::vector<std::string>(Platform&)> checkGameData;
};

int RunHeadless(const std::vector<std::string>& args, const HeadlessSetup& setup, std::ostream& out,
                std::ostream& err);

}  // namespace trainsim::automation
