// Reads a data file whole, but only an ordinary file of a sane size: a FIFO would hang the
// start and a link to a device could feed us gigabytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace trainsim {

struct FileRead {
    enum class Trouble {
        None,
        Missing,     ///< no such file (or no directory for it)
        NotAFile,    ///< a directory, FIFO, device or socket: never opened for reading
        TooLarge,    ///< a regular file beyond the limit
        Unreadable,  ///< a regular file the disk would not give us
    };
    Trouble trouble = Trouble::None;
    std::string text;    ///< the contents, when trouble is None
    std::string reason;  ///< what went wrong, e.g. "is a FIFO, not a file"

    explicit operator bool() const { return trouble == Trouble::None; }
};

inline constexpr std::uintmax_t kMiB = std::uintmax_t{1} << 20;

// Never blocks on a FIFO and never reads more than `maxBytes` (plus one, to see it is more).
FileRead ReadDataFile(const std::filesystem::path& path, std::uintmax_t maxBytes);

}  // namespace trainsim
