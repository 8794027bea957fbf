#include "apps/automation/ScenarioFile.h"

#include <cmath>

#include "platform/runtime/DataError.h"
#include "platform/runtime/DataFile.h"
#include "platform/runtime/JsonReader.h"
#include "platform/runtime/Time.h"

namespace trainsim::automation {

namespace {

constexpr std::uintmax_t kMaxFileBytes = 16 * kMiB;
constexpr std::size_t kMaxNesting =
    64;  // deeper JSON would only stress the recursive code that walks it

}  // namespace

std::string FrameLengthProblem(double dt) {
    if (!std::isfinite(dt) || dt <= 0.0 || dt > Time::kMaximumDeltaTime) {
        return "a frame is more than 0 and at most 1/3 s long";
    }
    return "";
}

std::string FormatProblem(const std::string& file, const Problem& problem) {
    return DataError::Format(file, problem.where, problem.reason);
}

std::optional<Json> ReadScenarioFile(const std::filesystem::path& file,
                                     std::vector<Problem>& problems) {
    FileRead read = ReadDataFile(file, kMaxFileBytes);
    if (!read) {
        problems.push_back({"", read.reason});
        return std::nullopt;
    }
    return ParseScenarioText(read.text, problems);
}

std::optional<Json> ParseScenarioText(std::string_view text, std::vector<Problem>& problems) {
    ParsedJson parsed = ParseJson(text, kMaxNesting);
    if (!parsed) {
        problems.push_back({parsed.problem->where, parsed.problem->reason});
        return std::nullopt;
    }
    return std::move(parsed.value);
}

Scenario CheckScenario(const Json& json, const Registry& registry, const TypeRegistry& types,
                       std::vector<Problem>& problems) {
    Scenario scenario;
    if (!json.is_object()) {
        problems.push_back(
            {"", "a scenario is an object, {\"steps\": [...]}, got " + JsonTypeName(json)});
        return scenario;
    }
    Checker check(registry, types);
    for (const auto& [key, value] : json.items()) {
        const std::string at = ChildPath("", key);
        if (key == "steps") {
            if (!value.is_array()) {
                check.Fail(at, "steps is a list of steps, got " + JsonTypeName(value));
                continue;
            }
            for (std::size_t i = 0; i < value.size(); ++i) {
                const std::string where = ChildPath(at, i);
                registry.CheckStep(value[i], where, check);
                scenario.steps.push_back({i, where, value[i]});
            }
        } else if (key == "dt") {
            if (!value.is_number()) {
                check.Fail(at, "dt is a number of seconds, got " + JsonTypeName(value));
            } else if (std::string problem = FrameLengthProblem(value.get<double>());
                       !problem.empty()) {
                check.Fail(at, problem + ", got " + Brief(value));
            } else {
                scenario.dt = value.get<double>();
            }
        } else if (key == "seed") {
            if (!value.is_number_unsigned()) {
                check.Fail(at, "seed is a whole number, 0 or more, got " + Brief(value));
            } else {
                scenario.seed = value.get<std::uint64_t>();
            }
        } else if (key == "online") {
            if (check.Boolean(value, at, "online")) {
                scenario.online = value.get<bool>();
            }
        } else {
            check.Fail(at,
                       "unknown key \"" + key + "\" (a scenario has steps, dt, seed and online)");
        }
    }
    if (!json.contains("steps")) {
        check.Fail("", "a scenario needs \"steps\": [...]");
    }
    problems.insert(problems.end(), check.problems().begin(), check.problems().end());
    return scenario;
}

}  // namespace trainsim::automation
