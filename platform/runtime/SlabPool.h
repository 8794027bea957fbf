// Memory for what a scene makes by the thousand: objects, components, the cells their refs read
// and routine frames. Blocks of one size sit side by side in slabs, in the order they were made,
// so that the frame's walks in creation order read memory in sequence instead of hopping over
// the whole heap; a freed block is reused by the next block of its size.
#pragma once

#include <cstddef>
#include <new>

namespace trainsim::slab {

// Blocks up to this size come from the slabs; larger ones from the ordinary heap.
inline constexpr std::size_t kLargestBlock = 1024;

// False where every block comes from the ordinary heap (under the address sanitizer).
bool Pooled();

// Blocks of one size that one walk reads can have slabs of their own, apart from blocks of the
// same size that it skips: the routine phase reads a component's cell, never its object's.
enum class Lane : unsigned char { kShared, kComponentCells };
inline constexpr std::size_t kLaneCount = 2;

void* Allocate(std::size_t size, Lane lane = Lane::kShared);
// `size` and `lane` are those the block was allocated with.
void Free(void* block, std::size_t size, Lane lane = Lane::kShared) noexcept;

// For std::allocate_shared: puts the control block and its object in the slabs.
template <class T, Lane L = Lane::kShared>
struct Allocator {
    using value_type = T;
    template <class U>
    struct rebind {
        using other = Allocator<U, L>;
    };
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U, L>& /*other*/) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(Allocate(n * sizeof(T), L)); }
    void deallocate(T* block, std::size_t n) noexcept { Free(block, n * sizeof(T), L); }
    template <class U>
    bool operator==(const Allocator<U, L>& /*other*/) const noexcept {
        return true;
    }
};

}  // namespace trainsim::slab

// Class-wide allocation through the slabs; over-aligned types keep the ordinary heap.
#define TRAINSIM_SLAB_ALLOCATED                                                             \
    static void* operator new(std::size_t size) {                                           \
        return ::trainsim::slab::Allocate(size);                                            \
    }                                                                                       \
    static void operator delete(void* block, std::size_t size) noexcept {                   \
        ::trainsim::slab::Free(block, size);                                                \
    }                                                                                       \
    static void* operator new(std::size_t size, std::align_val_t align) {                   \
        return ::operator new(size, align);                                                 \
    }                                                                                       \
    static void operator delete(void* block, std::size_t /*size*/,                          \
                                std::align_val_t align) noexcept {                          \
        ::operator delete(block, align); /* clang declares the sized one only on request */ \
    }
