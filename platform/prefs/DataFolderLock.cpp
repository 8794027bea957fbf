#include "platform/prefs/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace trainsim {

namespace {

// flock is per open file, so a second open in this process would conflict with our own lock:
// every holder in the process shares the one lock instead. Main thread only, like the store.
std::map<std::filesystem::path, std::weak_ptr<DataFolderLock>>& Held() {
    static std::map<std::filesystem::path, std::weak_ptr<DataFolderLock>> held;
    return held;
}

std::filesystem::path Key(const std::filesystem::path& folder) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::weakly_canonical(folder, error);
    return error ? folder.lexically_normal() : absolute;
}

// The process holding the flock on the folder, from the kernel's own table; "" when unknown.
// Lines read "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF" (pid, device, inode).
std::string HolderOf(const struct stat& folder) {
    std::ifstream locks("/proc/locks");
    const std::string inode = ":" + std::to_string(folder.st_ino);
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, pid, where;
        fields >> number >> kind >> mode >> access >> pid >> where;
        if (kind == "FLOCK" && where.size() > inode.size() &&
            where.compare(where.size() - inode.size(), inode.size(), inode) == 0) {
            return " (process " + pid + ")";
        }
    }
    return "";
}

}  // namespace

Result<std::shared_ptr<DataFolderLock>> DataFolderLock::Acquire(
    const std::filesystem::path& folder) {
    const std::filesystem::path key = Key(folder);
    if (const auto held = Held()[key].lock()) {
        return held;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The folder itself is locked, so the lock leaves no file behind among the settings.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return Failure{"the data folder '" + folder.string() +
                       "' cannot be locked: " + std::strerror(errno)};
    }
    int locked = -1;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int why = errno;
        struct stat info {};
        const std::string holder =
            why == EWOULDBLOCK && ::fstat(fd, &info) == 0 ? HolderOf(info) : "";
        ::close(fd);
        if (why == EWOULDBLOCK) {
            return Failure{"the data folder '" + folder.string() +
                           "' is in use by another copy of the game" + holder +
                           "; close it first, or give this one another --data-dir"};
        }
        return Failure{"the data folder '" + folder.string() +
                       "' cannot be locked: " + std::strerror(why)};
    }
    std::shared_ptr<DataFolderLock> lock(new DataFolderLock(key, fd));
    Held()[key] = lock;
    return lock;
}

bool DataFolderLock::HeldHere(const std::filesystem::path& folder) {
    const auto it = Held().find(Key(folder));
    return it != Held().end() && !it->second.expired();
}

DataFolderLock::DataFolderLock(std::filesystem::path folder, int fd)
    : folder_(std::move(folder)), fd_(fd) {}

DataFolderLock::~DataFolderLock() {
    Held().erase(folder_);
    ::close(fd_);  // releases the lock
}

}  // namespace trainsim
