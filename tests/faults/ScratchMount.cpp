// Mounting, remounting and filling the test's own tmpfs with the raw calls, no shell.
#include "tests/faults/ScratchMount.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <vector>

namespace trainsim::fault_test {

std::unique_ptr<ScratchMount> ScratchMount::Tmpfs(const std::filesystem::path& dir,
                                                  const std::string& options, std::string& why) {
    if (::geteuid() != 0) {
        why = "not running as root";
        return nullptr;
    }
    // Our own mount namespace, private from the rest of the machine: whatever happens to this
    // process, even a crash, its mounts go with it and nobody else ever sees them.
    static const int unshared = [] {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return errno;
        }
        return 0;
    }();
    if (unshared != 0) {
        why = std::string("a mount namespace of our own: ") + std::strerror(unshared);
        return nullptr;
    }
    if (::mount("trainsim-faults", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) !=
        0) {
        why = std::string("mount: ") + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<ScratchMount> mounted(new ScratchMount(dir));
    mounted->options_ = options;
    return mounted;
}

ScratchMount::~ScratchMount() {
    if (::umount2(dir_.c_str(), 0) != 0) {
        ::umount2(dir_.c_str(), MNT_DETACH);
    }
}

bool ScratchMount::MakeReadOnly(std::string& why) {
    if (::mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                options_.c_str()) != 0) {
        why = std::string("remount read-only: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool ScratchMount::Fill() {
    const int fd = ::open(Filler().c_str(), O_CREAT | O_WRONLY | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const std::vector<char> block(4096, 'x');
    bool full = false;
    // A tmpfs counts whole pages, then the odd bytes the last page still takes.
    for (std::size_t size = block.size(); size > 0 && !full; size /= 2) {
        for (;;) {
            const ssize_t put = ::write(fd, block.data(), size);
            if (put < 0 && errno == ENOSPC) {
                break;
            }
            if (put <= 0) {
                ::close(fd);
                return false;
            }
        }
        full = size == 1;
    }
    ::close(fd);
    return full;
}

void ScratchMount::Empty() {
    ::unlink(Filler().c_str());
}

}  // namespace trainsim::fault_test
