// trainsim-headless: boots the game without a window and plays a scenario, or checks the assets.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "apps/automation/AssetLookup.h"
#include "apps/automation/HeadlessApp.h"
#include "apps/game/Game.h"

int main(int argc, char** argv) {
    // Both handlers print one line and fall through to the last return, so an exception ends in
    // kFailed instead of terminating the program.
    try {
        // Leaves out argv[0], the program's own name.
        const std::vector<std::string> args(argv + 1, argv + argc);
        trainsim::automation::HeadlessSetup setup;
        setup.defaultAssets = TRAINSIM_FALLBACK_ASSETS;
        setup.assetSearch = trainsim::automation::AssetCandidates(
            trainsim::automation::RunningExecutable(), TRAINSIM_FALLBACK_ASSETS);
        // Adds the game's share to the setup, so it has to come before RunHeadless reads it.
        trainsim::DescribeGame(setup);
        return trainsim::automation::RunHeadless(args, setup, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "trainsim-headless: " << e.what() << '\n';
    } catch (...) {
        std::cerr << "trainsim-headless: an unknown exception\n";
    }
    return trainsim::automation::exit_code::kFailed;
}
