/*
 * Lists every regular file under a folder, sorts their relative paths, then feeds each path and
 * its file's bytes into one running 64-bit hash. The folder's own location never enters it, so a
 * copy elsewhere hashes the same.
 */
#include "platform/replay/ContentHash.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace trainsim {

namespace {

// FNV-1a: not for secrets, only to tell two sets of files apart.
class Fnv {
public:
    void Add(const char* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            hash_ ^= static_cast<unsigned char>(data[i]);
            hash_ *= 0x100000001b3ULL;
        }
    }
    // The closing zero byte keeps neighbours apart: "ab" then "c" hashes differently from "a" then
    // "bc".
    void Add(const std::string& text) { Add(text.data(), text.size() + 1); }  // with its end
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

}  // namespace

std::string ContentHash(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec)) {
            files.push_back(it->path().lexically_relative(folder));
        }
    }
    std::sort(files.begin(), files.end());  // the walk's order is the file system's
    Fnv fnv;
    std::vector<char> buffer(1 << 16);
    for (const std::filesystem::path& file : files) {
        // Generic form uses forward slashes on every platform.
        fnv.Add(file.generic_string());
        std::ifstream in(folder / file, std::ios::binary);
        while (in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            // The last read comes up short and ends the loop; gcount keeps stale buffer bytes out
            // of the hash.
            fnv.Add(buffer.data(), static_cast<std::size_t>(in.gcount()));
        }
    }
    // Sixteen digits and the closing zero.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(fnv.value()));
    return text;
}

}  // namespace trainsim
