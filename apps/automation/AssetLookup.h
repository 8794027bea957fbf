// Where a program finds its assets: the folder --assets names, else beside the installed program,
// else the source tree it was built from.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace trainsim::automation {

// The installed layout: programs in <prefix>/games, assets in <prefix>/share/games/trainsim.
inline constexpr const char* kInstalledAssets = "../share/games/trainsim/assets";

// The places to look when --assets is not given, in order: relative to the running program,
// then the source tree. `executable` empty: the source tree only.
std::vector<std::filesystem::path> AssetCandidates(const std::filesystem::path& executable,
                                                   const std::filesystem::path& sourceTree);

struct AssetLookup {
    std::optional<std::filesystem::path> found;
    std::string problem;  ///< when nothing was found: every place looked
};

// `given` (from --assets) is the only place looked when set: a player who names a folder means
// that one. Otherwise the first of `candidates` that is a folder.
AssetLookup FindAssets(const std::optional<std::filesystem::path>& given,
                       const std::vector<std::filesystem::path>& candidates);

// The running program's own file (/proc/self/exe); empty when it cannot be read.
std::filesystem::path RunningExecutable();

}  // namespace trainsim::automation
