#include "apps/automation/CommandLine.h"

#include <charconv>
#include <map>
#include <set>

#include "apps/automation/ScenarioFile.h"

namespace trainsim::automation {

namespace {

constexpr std::uint64_t kMaxSmokeFrames = 10'000'000;

std::optional<std::uint64_t> ParseWhole(const std::string& text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> ParseNumber(const std::string& text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::string Usage(std::string_view program) {
    // "  P" starts a way to start the program P; "  |" continues it under its first flag.
    static constexpr std::string_view kText =
        "usage:\n"
        "  P --scenario FILE --trace OUT.jsonl [--data-dir DIR] [--seed N]\n"
        "  | [--offline] [--dt S] [--assets DIR] [--identifier ID]\n"
        "  | [--product-name NAME]\n"
        "      plays FILE's steps on the game and writes every event to OUT.jsonl; exit 0\n"
        "      when every step held, 1 when one failed, 2 when the scenario or a flag is\n"
        "      malformed\n"
        "  P --check-assets [--assets DIR]\n"
        "      loads and checks every asset and shipped scenario; exit 1 on any problem\n"
        "  P --frames N [--trace OUT.jsonl] [flags as above]\n"
        "      boots the game and runs N frames\n"
        "  P --replay FILE [--trace OUT.jsonl] [--data-dir DIR] [--assets DIR]\n"
        "      plays back a journal of live play (trainsim --record FILE) on a fresh data\n"
        "      folder (DIR, or a temporary one) seeded with its settings; exit 1 when the\n"
        "      game no longer takes a recorded event (the message names the frame), 2 when\n"
        "      the journal is damaged or from another version or other assets\n"
        "  P --help\n"
        "  P --version\n"
        "      prints the program's name and the build's version\n"
        "flags win over the scenario's own dt, seed and online; dt is 1/60 s by default\n"
        "the assets are --assets DIR, else ../share/games/trainsim/assets beside the program,\n"
        "else the source tree's; exit 2 when none is there\n";
    std::string text;
    std::size_t start = 0;
    while (start < kText.size()) {
        const std::size_t end = kText.find('\n', start) + 1;
        std::string_view line = kText.substr(start, end - start);
        start = end;
        if (line.starts_with("  P ")) {
            text += "  " + std::string(program);
            line.remove_prefix(3);
        } else if (line.starts_with("  | ")) {
            text += std::string(program.size() + 2, ' ');
            line.remove_prefix(3);
        }
        text += line;
    }
    return text;
}

std::string_view ProgramVersion() {
    return TRAINSIM_VERSION;
}

std::string VersionLine(std::string_view program) {
    return std::string(program) + " " + std::string(ProgramVersion()) + "\n";
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args,
                                   const std::filesystem::path& defaultAssets) {
    ParsedCommandLine parsed;
    HeadlessOptions& o = parsed.options;
    o.assets = defaultAssets;
    auto& errors = parsed.errors;
    if (args.empty()) {
        return parsed;
    }

    static const std::set<std::string> kSwitches = {"--help", "--version", "--offline",
                                                    "--check-assets"};
    static const std::set<std::string> kValued = {
        "--scenario", "--trace",      "--data-dir",     "--seed",   "--dt",
        "--assets",   "--identifier", "--product-name", "--frames", "--replay"};
    std::map<std::string, std::string> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::optional<std::string> value;
        if (const std::size_t eq = flag.find('=');
            flag.starts_with("--") && eq != std::string::npos) {
            value = flag.substr(eq + 1);
            flag = flag.substr(0, eq);
        }
        if (kSwitches.contains(flag)) {
            if (value) {
                errors.push_back(flag + ": takes no value");
            }
            value = "";
        } else if (kValued.contains(flag)) {
            if (!value) {
                // A value that looks like the next flag is a missing value, not a file named so.
                if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
                    errors.push_back(flag + ": needs a value");
                    continue;
                }
                value = args[++i];
            }
        } else if (flag.starts_with("-")) {
            errors.push_back(flag + ": unknown flag (see --help)");
            continue;
        } else {
            errors.push_back("\"" + flag + "\": unexpected argument (see --help)");
            continue;
        }
        if (!given.emplace(flag, *value).second) {
            errors.push_back(flag + ": given twice");
        }
    }
    if (given.contains("--help")) {
        o.mode = HeadlessOptions::Mode::Help;
        errors.clear();
        return parsed;
    }
    if (given.contains("--version")) {
        o.mode = HeadlessOptions::Mode::Version;
        errors.clear();
        return parsed;
    }

    const auto has = [&](const char* flag) { return given.contains(flag); };
    const auto text = [&](const char* flag) -> const std::string& { return given.at(flag); };
    const auto nonEmpty = [&](const char* flag) {
        if (has(flag) && text(flag).empty()) {
            errors.push_back(std::string(flag) + ": needs a value");
            return false;
        }
        return has(flag);
    };

    if (nonEmpty("--scenario")) {
        o.scenario = text("--scenario");
    }
    if (nonEmpty("--replay")) {
        o.replay = text("--replay");
    }
    if (nonEmpty("--trace")) {
        o.trace = text("--trace");
    }
    if (nonEmpty("--assets")) {
        o.assets = text("--assets");
        o.assetsGiven = true;
    }
    if (nonEmpty("--data-dir")) {
        o.dataDir = text("--data-dir");
    }
    if (nonEmpty("--identifier")) {
        o.identifier = text("--identifier");
    }
    if (nonEmpty("--product-name")) {
        o.productName = text("--product-name");
    }
    o.offline = has("--offline");
    if (has("--seed")) {
        o.seed = ParseWhole(text("--seed"));
        if (!o.seed) {
            errors.push_back("--seed: expected a whole number, 0 or more, got \"" + text("--seed") +
                             "\"");
        }
    }
    if (has("--dt")) {
        o.dt = ParseNumber(text("--dt"));
        if (!o.dt) {
            errors.push_back("--dt: expected a number of seconds, got \"" + text("--dt") + "\"");
        } else if (std::string problem = FrameLengthProblem(*o.dt); !problem.empty()) {
            errors.push_back("--dt: " + problem + ", got " + text("--dt"));
        }
    }
    if (has("--frames")) {
        const auto frames = ParseWhole(text("--frames"));
        if (!frames || *frames > kMaxSmokeFrames) {
            errors.push_back("--frames: expected a whole number from 0 to 10000000, got \"" +
                             text("--frames") + "\"");
        } else {
            o.frames = *frames;
        }
    }

    // One thing to do; the flags that only make sense with another must come with it.
    const int modes = int(has("--scenario")) + int(has("--check-assets")) + int(has("--frames")) +
                      int(has("--replay"));
    if (modes > 1) {
        errors.push_back("--scenario, --check-assets, --frames and --replay: give one of them");
    } else if (has("--replay")) {
        o.mode = HeadlessOptions::Mode::Replay;
        // The journal says how live play ran; a flag that says otherwise would not replay it.
        for (const char* flag : {"--seed", "--dt", "--offline", "--identifier", "--product-name"}) {
            if (has(flag)) {
                errors.push_back(std::string(flag) + ": a replay takes the journal's");
            }
        }
        std::error_code ec;
        if (has("--trace") && std::filesystem::equivalent(o.replay, o.trace, ec)) {
            errors.push_back("--trace: is the journal itself, which writing would destroy");
        }
    } else if (has("--scenario")) {
        o.mode = HeadlessOptions::Mode::Scenario;
        std::error_code ec;
        if (!has("--trace")) {
            errors.push_back("--scenario: needs --trace OUT.jsonl as well");
        } else if (std::filesystem::equivalent(o.scenario, o.trace, ec)) {
            errors.push_back("--trace: is the scenario file itself, which writing would destroy");
        }
    } else if (has("--check-assets")) {
        o.mode = HeadlessOptions::Mode::CheckAssets;
        for (const char* flag : {"--trace", "--data-dir", "--seed", "--dt", "--offline",
                                 "--identifier", "--product-name"}) {
            if (has(flag)) {
                errors.push_back(std::string(flag) + ": not used with --check-assets");
            }
        }
    } else if (has("--frames")) {
        o.mode = HeadlessOptions::Mode::Frames;
    } else if (errors.empty()) {
        errors.push_back(
            "nothing to do: give --scenario, --check-assets, --frames or --replay (see --help)");
    }
    return parsed;
}

}  // namespace trainsim::automation
