// The refusing disk: the real calls, with the refusals in front.
#include "tests/faults/DiskFaults.h"

#include <algorithm>
#include <cerrno>

namespace trainsim::fault_test {

// Puts two switchable refusals in front of the real file calls: a set errno fails creating,
// renaming and removing, and a byte limit fails writing, until both are lifted here.
void DiskFaults::Heal() {
    readOnly_ = 0;
    room_.reset();
}

bool DiskFaults::Refused() {
    if (readOnly_ != 0) {
        errno = readOnly_;
        return true;
    }
    return false;
}

int DiskFaults::OpenNew(const std::filesystem::path& path) {
    if (Refused()) {
        return -1;
    }
    // The limit counts per file, so a new file starts with the full room.
    written_ = 0;
    return real_->OpenNew(path);
}

ssize_t DiskFaults::Write(int fd, const char* data, std::size_t size) {
    if (room_) {
        // With room for 10 bytes and 7 written, 3 are left: a write of 5 is cut to 3 and the next
        // gets ENOSPC. The min keeps the unsigned subtraction from wrapping if the limit was
        // lowered below what is written.
        const std::size_t left = *room_ - std::min(*room_, written_);
        if (left == 0) {
            errno = ENOSPC;
            return -1;
        }
        size = std::min(size, left);
    }
    const ssize_t done = real_->Write(fd, data, size);
    if (done > 0) {
        written_ += static_cast<std::size_t>(done);
    }
    return done;
}

bool DiskFaults::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    return !Refused() && real_->Rename(from, to);
}

bool DiskFaults::Remove(const std::filesystem::path& path) {
    return !Refused() && real_->Remove(path);
}

bool DiskFaults::CreateDirectories(const std::filesystem::path& directory) {
    return !Refused() && real_->CreateDirectories(directory);
}

}  // namespace trainsim::fault_test
