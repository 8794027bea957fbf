// A 64-bit FNV-1a hash over raw bytes: keys for meshes built once and shared while they are used.
#pragma once

#include <cstddef>
#include <cstdint>

namespace trainsim::desktop {

inline constexpr std::uint64_t kByteHashStart = 14695981039346656037ull;

inline std::uint64_t MixBytes(std::uint64_t hash, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    return hash;
}

}  // namespace trainsim::desktop
