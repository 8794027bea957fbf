// Scenario files: {"steps": [...]} with optional "dt", "seed" and "online", read and checked in
// full before the game starts, every problem named by its JSON path.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apps/automation/Registry.h"
#include "apps/automation/Runner.h"

namespace trainsim::automation {

struct Scenario {
    std::optional<double> dt;
    std::optional<std::uint64_t> seed;
    std::optional<bool> online;
    std::vector<Step> steps;
};

// The file's JSON; nullopt with a problem when it cannot be read, is not JSON, or is too large
// or too deeply nested to handle safely.
std::optional<Json> ReadScenarioFile(const std::filesystem::path& file,
                                     std::vector<Problem>& problems);
// The same for text already read: nullopt with a problem when it is not JSON or nested too deep.
std::optional<Json> ParseScenarioText(std::string_view text, std::vector<Problem>& problems);

// Checks the settings and every step; the steps come back in order even when some are wrong.
Scenario CheckScenario(const Json& json, const Registry& registry, const TypeRegistry& types,
                       std::vector<Problem>& problems);

// Why `dt` cannot be a frame's length, or empty: more than 0 and at most 1/3 s, the longest
// frame the runtime takes.
std::string FrameLengthProblem(double dt);

// "file: at /steps/3/until: reason", the way the asset loader words its problems.
std::string FormatProblem(const std::string& file, const Problem& problem);

}  // namespace trainsim::automation
