// trainsim: the game in a window. Plays live, or a scenario like trainsim-headless does.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "apps/automation/AssetLookup.h"
#include "apps/automation/HeadlessApp.h"
#include "apps/trainsim/DesktopGame.h"

int main(int argc, char** argv) {
    try {
        // Leaves out argv[0], the program name: with argc 3, args holds argv[1] and argv[2].
        const std::vector<std::string> args(argv + 1, argv + argc);
        namespace automation = trainsim::automation;
        return trainsim::app::RunDesktop(
            args, std::cout, std::cerr,
            automation::AssetCandidates(automation::RunningExecutable(), TRAINSIM_FALLBACK_ASSETS));
    } catch (const std::exception& e) {
        std::cerr << "trainsim: " << e.what() << '\n';
    } catch (...) {
        std::cerr << "trainsim: an unknown exception\n";
    }
    // Reached only after one of the handlers above, since the try block returns RunDesktop's own
    // code; an escaped exception thus still ends in a failure code.
    return trainsim::automation::exit_code::kFailed;
}
