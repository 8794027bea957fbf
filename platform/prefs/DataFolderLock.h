// One copy of the game per data folder: two copies would each write their whole settings, the
// last writer winning silently, and a starting copy would delete the other's save in progress.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/runtime/Result.h"

namespace trainsim {

// An advisory lock (flock) on the folder itself, held while this object lives; the kernel lets
// go of it on any exit, a crash or a kill included, so a stale lock never locks the player out.
class DataFolderLock {
public:
    // The lock, shared with whoever in this process holds it already; or, when another process
    // holds it, a message saying so plainly (with that process's id when it is known).
    static Result<std::shared_ptr<DataFolderLock>> Acquire(const std::filesystem::path& folder);
    // True while this process holds the folder's lock.
    static bool HeldHere(const std::filesystem::path& folder);

    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    DataFolderLock(std::filesystem::path folder, int fd);

    std::filesystem::path folder_;
    int fd_;
};

}  // namespace trainsim
