// The file-system calls the settings store makes, behind an interface so tests can fail any.
#pragma once

#include <sys/types.h>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/DataFile.h"

namespace trainsim {

// POSIX-shaped on purpose: a call that fails returns false (or -1) and leaves the reason in
// errno, so the store can report exactly what the disk said.
class FileOps {
public:
    virtual ~FileOps() = default;

    // Creates a file that must not exist yet (O_CREAT|O_EXCL|O_WRONLY|O_CLOEXEC, mode 0644).
    // Returns the descriptor, or -1.
    virtual int OpenNew(const std::filesystem::path& path) = 0;
    // One write(2): may write fewer bytes than asked, or fail with EINTR. Use WriteAll().
    virtual ssize_t Write(int fd, const char* data, std::size_t size) = 0;
    virtual bool Sync(int fd) = 0;
    // Releases the descriptor even when it reports an error; never call it twice for one fd.
    virtual bool Close(int fd) = 0;
    virtual bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Opens the directory, fsyncs it and closes it, so a rename inside it is on disk.
    virtual bool SyncDirectory(const std::filesystem::path& directory) = 0;
    virtual bool Remove(const std::filesystem::path& path) = 0;
    // The whole file when it is a regular file of at most `maxBytes`; otherwise what is wrong
    // with it. Never blocks on a FIFO.
    virtual FileRead ReadFile(const std::filesystem::path& path, std::uintmax_t maxBytes) = 0;
    virtual bool Exists(const std::filesystem::path& path) = 0;
    // mkdir -p.
    virtual bool CreateDirectories(const std::filesystem::path& directory) = 0;
    // Entry names (not paths) in the directory, or nullopt.
    virtual std::optional<std::vector<std::string>> ListDirectory(
        const std::filesystem::path& directory) = 0;
};

// The real file system.
std::shared_ptr<FileOps> PosixFileOps();

// Calls ops.Write until every byte is written, riding out EINTR and short writes; false (errno
// set) on the first real error. Lives outside FileOps so the loop itself runs against fakes.
bool WriteAll(FileOps& ops, int fd, std::string_view data);

}  // namespace trainsim
