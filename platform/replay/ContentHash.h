// The assets' content hash: a journal recorded on other assets cannot be replayed on these.
#pragma once

#include <filesystem>
#include <string>

namespace trainsim {

// Sixteen hex digits over every regular file under `folder`: its path there and its bytes.
// A missing folder hashes as an empty one.
std::string ContentHash(const std::filesystem::path& folder);

}  // namespace trainsim
