// trainsim as a function: the desktop game with its window, playing live or a scenario.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace trainsim::app {

// `args` without the program name; the exit codes are trainsim-headless's.
int RunDesktop(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace trainsim::app
