// A disk for the settings store that refuses on demand: read-only (every write refused with
// one errno) or full (a short write, then ENOSPC). Reads always work.
#pragma once

#include <sys/types.h>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/prefs/FileOps.h"

namespace trainsim::fault_test {

class DiskFaults final : public FileOps {
public:
    // Creating, renaming, removing files and directories fail with `error` (EROFS, EACCES).
    void MakeReadOnly(int error) { readOnly_ = error; }
    // Each new file takes `bytes`, then the disk is full.
    void FillAfter(std::size_t bytes) { room_ = bytes; }
    void Heal();

    int OpenNew(const std::filesystem::path& path) override;
    ssize_t Write(int fd, const char* data, std::size_t size) override;
    bool Sync(int fd) override { return real_->Sync(fd); }
    bool Close(int fd) override { return real_->Close(fd); }
    bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    bool SyncDirectory(const std::filesystem::path& directory) override {
        return real_->SyncDirectory(directory);
    }
    bool Remove(const std::filesystem::path& path) override;
    FileRead ReadFile(const std::filesystem::path& path, std::uintmax_t maxBytes) override {
        return real_->ReadFile(path, maxBytes);
    }
    bool Exists(const std::filesystem::path& path) override { return real_->Exists(path); }
    bool CreateDirectories(const std::filesystem::path& directory) override;
    std::optional<std::vector<std::string>> ListDirectory(
        const std::filesystem::path& directory) override {
        return real_->ListDirectory(directory);
    }

private:
    bool Refused();

    std::shared_ptr<FileOps> real_ = PosixFileOps();
    int readOnly_ = 0;
    std::optional<std::size_t> room_;
    std::size_t written_ = 0;  ///< into the file being written now
};

}  // namespace trainsim::fault_test
