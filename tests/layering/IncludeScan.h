// Reads the source tree as text and finds every include that reaches a folder it may not.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace trainsim::layering {

// One top-level folder and the top-level folders its files may include, itself among them.
struct Layer {
    std::string_view folder;
    std::vector<std::string_view> mayInclude;
};

// Each breach as "FILE:LINE: #include X: FOLDER may include only A, B", FILE relative to `root`,
// in path then line order. Includes of folders that are not layers (the standard library,
// third-party headers) are never breaches.
std::vector<std::string> FindLayeringBreaches(const std::filesystem::path& root,
                                              const std::vector<Layer>& layers);

}  // namespace trainsim::layering
