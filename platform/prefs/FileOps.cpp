// The real file-system calls behind FileOps, plus the write loop every save goes through.
#include "platform/prefs/FileOps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <system_error>

namespace trainsim {

namespace {

class RealFileOps final : public FileOps {
public:
    int OpenNew(const std::filesystem::path& path) override {
        int fd = -1;
        do {
            fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
        } while (fd < 0 && errno == EINTR);
        return fd;
    }

    ssize_t Write(int fd, const char* data, std::size_t size) override {
        return ::write(fd, data, size);
    }

    bool Sync(int fd) override { return ::fsync(fd) == 0; }

    // Linux frees the descriptor even when close fails, so retrying could close someone
    // else's file; report the error once instead.
    bool Close(int fd) override { return ::close(fd) == 0; }

    bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        return ::rename(from.c_str(), to.c_str()) == 0;
    }

    bool SyncDirectory(const std::filesystem::path& directory) override {
        const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        const bool synced = ::fsync(fd) == 0;
        const int syncError = errno;
        const bool closed = ::close(fd) == 0;
        if (!synced) {
            errno = syncError;
        }
        return synced && closed;
    }

    bool Remove(const std::filesystem::path& path) override { return ::unlink(path.c_str()) == 0; }

    FileRead ReadFile(const std::filesystem::path& path, std::uintmax_t maxBytes) override {
        return ReadDataFile(path, maxBytes);
    }

    bool Exists(const std::filesystem::path& path) override {
        struct stat info {};
        return ::lstat(path.c_str(), &info) == 0;
    }

    bool CreateDirectories(const std::filesystem::path& directory) override {
        std::error_code error;
        std::filesystem::create_directories(directory, error);
        if (error) {
            errno = error.value();
            return false;
        }
        return true;
    }

    std::optional<std::vector<std::string>> ListDirectory(
        const std::filesystem::path& directory) override {
        std::error_code error;
        std::filesystem::directory_iterator it(directory, error);
        std::vector<std::string> names;
        for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
            names.push_back(it->path().filename().string());
        }
        if (error) {
            errno = error.value();
            return std::nullopt;
        }
        return names;
    }
};

}  // namespace

std::shared_ptr<FileOps> PosixFileOps() {
    return std::make_shared<RealFileOps>();
}

bool WriteAll(FileOps& ops, int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ops.Write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (written == 0 || static_cast<std::size_t>(written) > data.size()) {
            // Zero means no progress (looping would hang the save) and more than asked is
            // nonsense; either way the file cannot be trusted.
            errno = EIO;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace trainsim
