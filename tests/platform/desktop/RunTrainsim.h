// Runs the trainsim binary as a player would start it, and waits for its exit code.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace trainsim::desktop::testing {

// -1 when it could not be started or did not exit normally.
int RunTrainsim(const std::vector<std::string>& args, const std::filesystem::path& workDir);

// A fresh, empty directory for one test's files.
std::filesystem::path FreshDir(const std::string& name);

}  // namespace trainsim::desktop::testing
