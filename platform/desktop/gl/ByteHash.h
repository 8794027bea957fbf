// A 64-bit hash over raw bytes, a word at a time: keys for meshes built once and shared while
// they are used, and the fingerprint of a picture, taken every frame over every object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace trainsim::desktop {

inline constexpr std::uint64_t kByteHashStart = 14695981039346656037ull;

inline std::uint64_t MixBytes(std::uint64_t hash, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + i, 8);
        hash = (hash ^ word) * 0x9e3779b97f4a7c15ull;
        hash ^= hash >> 32;
    }
    for (; i < size; ++i) {
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    return hash;
}

}  // namespace trainsim::desktop
