#include "apps/automation/AssetLookup.h"

#include <system_error>

namespace trainsim::automation {

std::vector<std::filesystem::path> AssetCandidates(const std::filesystem::path& executable,
                                                   const std::filesystem::path& sourceTree) {
    std::vector<std::filesystem::path> candidates;
    if (!executable.empty()) {
        candidates.push_back((executable.parent_path() / kInstalledAssets).lexically_normal());
    }
    if (!sourceTree.empty()) {
        candidates.push_back(sourceTree);
    }
    return candidates;
}

AssetLookup FindAssets(const std::optional<std::filesystem::path>& given,
                       const std::vector<std::filesystem::path>& candidates) {
    const auto isFolder = [](const std::filesystem::path& path) {
        std::error_code ec;
        return std::filesystem::is_directory(path, ec);
    };
    AssetLookup lookup;
    if (given) {
        if (isFolder(*given)) {
            lookup.found = *given;
        } else {
            lookup.problem = "--assets: " + given->string() + " is not a folder";
        }
        return lookup;
    }
    for (const std::filesystem::path& candidate : candidates) {
        if (isFolder(candidate)) {
            lookup.found = candidate;
            return lookup;
        }
    }
    lookup.problem = "no assets found; looked in";
    for (const std::filesystem::path& candidate : candidates) {
        lookup.problem += "\n  " + candidate.string();
    }
    lookup.problem += "\ngive the folder with --assets DIR";
    return lookup;
}

std::filesystem::path RunningExecutable() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self;
}

}  // namespace trainsim::automation
