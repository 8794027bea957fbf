// The slabs under objects, components, cells and routine frames: blocks of one size made one
// after another lie side by side, a freed block is the next one handed out, lanes keep their
// blocks apart, and no two live blocks share a byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/runtime/SlabPool.h"
#include "tests/platform/runtime/Recorder.h"

namespace trainsim::runtime_test {
namespace {

using slab::Lane;

// Sizes no component cell ever has, one for each test, so that their lane starts empty.
constexpr std::size_t kInOrderSize = slab::kLargestBlock - 24;
constexpr std::size_t kReusedSize = slab::kLargestBlock - 56;

std::uintptr_t Address(const void* block) {
    return reinterpret_cast<std::uintptr_t>(block);
}

TEST(SlabPoolTest, BlocksOfOneSizeLieSideBySideInTheOrderTheyWereMade) {
    if (!slab::Pooled()) {
        GTEST_SKIP() << "this build takes every block from the ordinary heap";
    }
    std::vector<void*> blocks;
    for (int i = 0; i < 8; ++i) {
        blocks.push_back(slab::Allocate(kInOrderSize, Lane::kComponentCells));
    }
    for (std::size_t i = 1; i < blocks.size(); ++i) {
        EXPECT_GE(Address(blocks[i]), Address(blocks[i - 1]) + kInOrderSize) << i;
        EXPECT_LT(Address(blocks[i]), Address(blocks[i - 1]) + 2 * kInOrderSize) << i;
    }
    // Last first, so that they come back in the same order when the test runs again.
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
        slab::Free(*it, kInOrderSize, Lane::kComponentCells);
    }
}

TEST(SlabPoolTest, AFreedBlockIsTheNextOneOfItsSizeAndLane) {
    if (!slab::Pooled()) {
        GTEST_SKIP() << "this build takes every block from the ordinary heap";
    }
    void* kept = slab::Allocate(kReusedSize, Lane::kComponentCells);
    void* freed = slab::Allocate(kReusedSize, Lane::kComponentCells);
    slab::Free(freed, kReusedSize, Lane::kComponentCells);

    void* otherLane = slab::Allocate(kReusedSize, Lane::kShared);
    EXPECT_NE(otherLane, freed) << "a lane handed out another lane's block";
    void* again = slab::Allocate(kReusedSize, Lane::kComponentCells);
    EXPECT_EQ(again, freed);

    for (void* block : {kept, again}) {
        slab::Free(block, kReusedSize, Lane::kComponentCells);
    }
    slab::Free(otherLane, kReusedSize, Lane::kShared);
}

struct SizeCase {
    const char* name;
    std::size_t size;
};

class SlabSizeTest : public ::testing::TestWithParam<SizeCase> {};

// Fills many live blocks with their own byte, then checks that none was written over.
TEST_P(SlabSizeTest, LiveBlocksAreAlignedAndNeverOverlap) {
    const std::size_t size = GetParam().size;
    std::vector<unsigned char*> blocks;
    for (int i = 0; i < 300; ++i) {
        auto* block = static_cast<unsigned char*>(slab::Allocate(size));
        EXPECT_EQ(Address(block) % alignof(std::max_align_t), 0u);
        std::memset(block, i & 0xff, size);
        blocks.push_back(block);
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto own = static_cast<unsigned char>(i & 0xff);
        EXPECT_TRUE(std::all_of(blocks[i], blocks[i] + size,
                                [own](unsigned char byte) { return byte == own; }))
            << "block " << i << " was written over";
    }
    for (unsigned char* block : blocks) {
        slab::Free(block, size);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SlabSizeTest,
                         ::testing::Values(SizeCase{"OneByte", 1}, SizeCase{"OneGrain", 16},
                                           SizeCase{"JustOverAGrain", 17},
                                           SizeCase{"Component", 96},
                                           SizeCase{"Largest", slab::kLargestBlock},
                                           SizeCase{"FromTheHeap", slab::kLargestBlock + 1}),
                         CaseName());

}  // namespace
}  // namespace trainsim::runtime_test
