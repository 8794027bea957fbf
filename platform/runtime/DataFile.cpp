#include "platform/runtime/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace trainsim {

namespace {

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "is a directory, not a file";
    }
    if (S_ISFIFO(mode)) {
        return "is a FIFO, not a file";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "is a device, not a file";
    }
    if (S_ISSOCK(mode)) {
        return "is a socket, not a file";
    }
    return "is not a regular file";
}

std::string SizeText(std::uintmax_t bytes) {
    if (bytes >= kMiB && bytes % kMiB == 0) {
        return std::to_string(bytes / kMiB) + " MiB";
    }
    return std::to_string(bytes) + " bytes";
}

FileRead Trouble(FileRead::Trouble trouble, std::string reason) {
    FileRead out;
    out.trouble = trouble;
    out.reason = std::move(reason);
    return out;
}

}  // namespace

FileRead ReadDataFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    // stat first so that a FIFO is never opened at all; O_NONBLOCK covers one swapped in
    // between, and fstat below decides on what was actually opened.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return Trouble(FileRead::Trouble::Missing, "no such file");
        }
        return Trouble(FileRead::Trouble::Unreadable,
                       std::string("cannot be read: ") + std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        return Trouble(FileRead::Trouble::NotAFile, KindOf(info.st_mode));
    }
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ENOENT) {
            return Trouble(FileRead::Trouble::Missing, "no such file");
        }
        return Trouble(FileRead::Trouble::Unreadable,
                       std::string("cannot be read: ") + std::strerror(errno));
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const mode_t mode = info.st_mode;
        ::close(fd);
        return Trouble(FileRead::Trouble::NotAFile, KindOf(mode));
    }
    const std::string tooLarge = "is larger than " + SizeText(maxBytes);
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        ::close(fd);
        return Trouble(FileRead::Trouble::TooLarge, tooLarge);
    }
    FileRead out;
    out.text.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            out.text.append(buffer, static_cast<std::size_t>(got));
            // The size can grow while we read; the limit holds on what we actually take.
            if (out.text.size() > maxBytes) {
                ::close(fd);
                return Trouble(FileRead::Trouble::TooLarge, tooLarge);
            }
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            const int error = errno;
            ::close(fd);
            return Trouble(FileRead::Trouble::Unreadable,
                           std::string("cannot be read: ") + std::strerror(error));
        }
    }
    ::close(fd);
    return out;
}

}  // namespace trainsim
