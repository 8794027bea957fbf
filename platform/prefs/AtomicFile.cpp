// All-or-nothing replacement of the save file: temp file, fsync, rename, directory fsync.
#include "platform/prefs/AtomicFile.h"

#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <utility>

namespace trainsim {

namespace {

// EEXIST on a fresh name only happens when a crashed run with the same pid left a file; a few
// more names are plenty before calling the directory broken.
constexpr int kMaxNameAttempts = 16;

Failure Describe(const char* step, const std::filesystem::path& path, int error) {
    return {std::string(step) + " '" + path.string() + "' failed: " + std::strerror(error)};
}

}  // namespace

AtomicFile::AtomicFile(std::shared_ptr<FileOps> ops, std::filesystem::path target)
    : ops_(std::move(ops)), target_(std::move(target)) {}

std::string AtomicFile::TemporaryPrefix() const {
    return target_.filename().string() + ".tmp-";
}

Result<void> AtomicFile::Replace(std::string_view contents) {
    const std::filesystem::path directory = target_.parent_path();
    if (!directory.empty() && !ops_->Exists(directory) && !ops_->CreateDirectories(directory)) {
        return Describe("creating directory", directory, errno);
    }

    // A new name for every attempt: a file whose write or fsync failed is never reused, since
    // after a failed fsync the kernel may already have dropped the unwritten pages.
    std::filesystem::path temp;
    int fd = -1;
    for (int tries = 0; tries < kMaxNameAttempts && fd < 0; ++tries) {
        temp = target_;
        temp.replace_filename(TemporaryPrefix() + std::to_string(::getpid()) + "-" +
                              std::to_string(++attempt_));
        fd = ops_->OpenNew(temp);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        return Describe("creating", temp, errno);
    }

    if (!WriteAll(*ops_, fd, contents)) {
        return Abandon(fd, temp, "writing", errno);
    }
    if (!ops_->Sync(fd)) {
        return Abandon(fd, temp, "fsync of", errno);
    }
    if (!ops_->Close(fd)) {
        const int error = errno;
        ops_->Remove(temp);
        return Describe("closing", temp, error);
    }
    if (!ops_->Rename(temp, target_)) {
        const int error = errno;
        ops_->Remove(temp);
        return Describe("renaming", temp, error);
    }
    // Without this the rename itself may not survive a power cut.
    if (!ops_->SyncDirectory(directory.empty() ? std::filesystem::path(".") : directory)) {
        return Describe("fsync of directory", directory, errno);
    }
    return {};
}

Failure AtomicFile::Abandon(int fd, const std::filesystem::path& temp, const char* step,
                            int error) {
    // The first error is the one worth reporting; close and unlink are best effort, and a
    // leftover temp file is swept up by the next RemoveStaleTemporaries().
    ops_->Close(fd);
    ops_->Remove(temp);
    return Describe(step, temp, error);
}

void AtomicFile::RemoveStaleTemporaries() {
    const std::filesystem::path directory = target_.parent_path();
    const auto names = ops_->ListDirectory(directory.empty() ? "." : directory);
    if (!names) {
        return;
    }
    const std::string prefix = TemporaryPrefix();
    for (const std::string& name : *names) {
        if (name.starts_with(prefix)) {
            ops_->Remove(target_.parent_path() / name);
        }
    }
}

}  // namespace trainsim
