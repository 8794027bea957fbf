// Replaces the save file all-or-nothing, so a crash mid-save never costs the player's progress.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/prefs/FileOps.h"
#include "platform/runtime/Result.h"

namespace trainsim {

class AtomicFile {
public:
    AtomicFile(std::shared_ptr<FileOps> ops, std::filesystem::path target);

    // Writes `contents` to a fresh temporary file next to the target, fsyncs and closes it,
    // renames it over the target and fsyncs the directory. Creates the directory if missing.
    // A failure says which step went wrong and what the disk said. On failure the temporary file is
    // gone and the target still holds its old contents, except when only the final directory
    // fsync failed: the rename has then already happened and cannot be undone safely.
    Result<void> Replace(std::string_view contents);

    // Deletes temporary files a killed earlier run left behind. Only safe while no other
    // process is saving into the same directory (one game instance per data directory).
    void RemoveStaleTemporaries();

    const std::filesystem::path& target() const { return target_; }

private:
    Failure Abandon(int fd, const std::filesystem::path& temp, const char* step, int error);
    std::string TemporaryPrefix() const;

    std::shared_ptr<FileOps> ops_;
    std::filesystem::path target_;
    std::uint64_t attempt_ = 0;
};

}  // namespace trainsim
