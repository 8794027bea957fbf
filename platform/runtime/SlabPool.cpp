#include "platform/runtime/SlabPool.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// Under the address sanitizer every block comes from the ordinary heap, so that a use after
// free is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define TRAINSIM_SLABS_BYPASSED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRAINSIM_SLABS_BYPASSED 1
#endif
#endif
#ifndef TRAINSIM_SLABS_BYPASSED
#define TRAINSIM_SLABS_BYPASSED 0
#endif

namespace trainsim::slab {

namespace {

constexpr std::size_t kGrain = alignof(std::max_align_t);
constexpr std::size_t kClassCount = kLargestBlock / kGrain;
// A size's first slab is small, so that a test's few objects cost little; each next one is
// twice as big, up to this.
constexpr std::size_t kFirstSlabBytes = std::size_t{16} << 10;
// The largest slabs are one huge page each, aligned to it: a big scene's walks then cost a few
// address translations instead of one per 4 KiB page.
constexpr std::size_t kLargestSlabBytes = std::size_t{2} << 20;

struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* free = nullptr;  ///< freed blocks, the latest first
    std::byte* next = nullptr;  ///< the current slab's first block never handed out
    std::byte* end = nullptr;
    std::size_t slabBytes = kFirstSlabBytes;
};

struct Slabs {
    std::mutex mutex;  ///< the odd object is made off the main thread
    std::array<std::array<SizeClass, kClassCount>, kLaneCount> lanes;
    std::vector<std::byte*> owned;  ///< every slab, so that leak checkers see them held
};

// Never destroyed: objects freed during the program's exit still find their slabs. The slabs
// themselves are never handed back; their blocks are reused.
Slabs& TheSlabs() {
    static Slabs* slabs = new Slabs;
    return *slabs;
}

std::size_t ClassOf(std::size_t size) {
    return size == 0 ? 0 : (size - 1) / kGrain;
}

}  // namespace

bool Pooled() {
    return !TRAINSIM_SLABS_BYPASSED;
}

void* Allocate(std::size_t size, Lane lane) {
    if (TRAINSIM_SLABS_BYPASSED || size > kLargestBlock) {
        return ::operator new(size);
    }
    const std::size_t index = ClassOf(size);
    const std::size_t blockBytes = (index + 1) * kGrain;
    Slabs& slabs = TheSlabs();
    std::lock_guard lock(slabs.mutex);
    SizeClass& sizeClass = slabs.lanes[static_cast<std::size_t>(lane)][index];
    if (FreeBlock* block = sizeClass.free) {
        sizeClass.free = block->next;
        return block;
    }
    if (sizeClass.next == nullptr ||
        sizeClass.end - sizeClass.next < static_cast<std::ptrdiff_t>(blockBytes)) {
        // Slabs start on a cache line, so that blocks of a line's size do not straddle two.
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        const bool huge = sizeClass.slabBytes == kLargestSlabBytes;
#else
        const bool huge = false;  // no huge pages to ask for: a cache line's alignment is enough
#endif
        const std::align_val_t align{huge ? kLargestSlabBytes : 64};
        auto* slab = static_cast<std::byte*>(::operator new(sizeClass.slabBytes, align));
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        if (huge) {
            madvise(slab, sizeClass.slabBytes, MADV_HUGEPAGE);  // a hint: refused is fine too
        }
#endif
        slabs.owned.push_back(slab);
        sizeClass.next = slab;
        sizeClass.end = slab + sizeClass.slabBytes;
        sizeClass.slabBytes = std::min(sizeClass.slabBytes * 2, kLargestSlabBytes);
    }
    void* block = sizeClass.next;
    sizeClass.next += blockBytes;
    return block;
}

void Free(void* block, std::size_t size, Lane lane) noexcept {
    if (block == nullptr) {
        return;
    }
    if (TRAINSIM_SLABS_BYPASSED || size > kLargestBlock) {
        ::operator delete(block);
        return;
    }
    Slabs& slabs = TheSlabs();
    std::lock_guard lock(slabs.mutex);
    SizeClass& sizeClass = slabs.lanes[static_cast<std::size_t>(lane)][ClassOf(size)];
    sizeClass.free = new (block) FreeBlock{sizeClass.free};
}

}  // namespace trainsim::slab
