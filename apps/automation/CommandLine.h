// trainsim-headless's flags, parsed into options; problems come back as messages, never exits.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trainsim::automation {

struct HeadlessOptions {
    enum class Mode {
        Usage,        ///< no arguments: print usage, exit 2
        Help,         ///< --help: print usage, exit 0
        Version,      ///< --version: print VersionLine(program), exit 0
        Scenario,     ///< --scenario FILE --trace OUT
        CheckAssets,  ///< --check-assets
        Frames,       ///< --frames N: a smoke run
        Replay,       ///< --replay FILE: a journal of live play, played back
    };
    Mode mode = Mode::Usage;
    std::filesystem::path scenario;
    std::filesystem::path replay;
    std::filesystem::path trace;  ///< empty: no trace (smoke runs only)
    std::filesystem::path assets;
    bool assetsGiven = false;  ///< --assets named the folder: no other place is looked in
    std::optional<std::filesystem::path> dataDir;  ///< unset: DefaultDataDir()
    std::optional<std::uint64_t> seed;
    std::optional<double> dt;
    bool offline = false;
    std::optional<std::string> identifier;
    std::optional<std::string> productName;
    std::uint64_t frames = 0;
};

struct ParsedCommandLine {
    HeadlessOptions options;
    std::vector<std::string> errors;  ///< each names the flag and says why
};

// `args` without the program name; --assets defaults to `defaultAssets`.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args,
                                   const std::filesystem::path& defaultAssets);

// The runner's ways to start and their flags, for a program of that name.
std::string Usage(std::string_view program = "trainsim-headless");

// The build's version, as journals record it.
std::string_view ProgramVersion();

// "PROGRAM VERSION" and a newline, the build's version: each program's answer to --version.
std::string VersionLine(std::string_view program = "trainsim-headless");

}  // namespace trainsim::automation
