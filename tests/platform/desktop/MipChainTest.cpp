// A texture's smaller levels: each side halves down to 1, and a texel is the mean of the
// texels it covers, so a coloured edge fades the way it would on the graphics card.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/desktop/gl/MipChain.h"

namespace trainsim::desktop {
namespace {

using Texel = std::vector<std::uint8_t>;

struct HalvingCase {
    const char* name;
    int width, height;
    std::vector<Texel> texels;  ///< rows, top first
    int halvedWidth, halvedHeight;
    std::vector<Texel> halved;
};

const HalvingCase kCases[] = {
    {"BlockBecomesItsMean",
     2,
     2,
     {{0, 0, 0, 0}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}},
     1,
     1,
     {{64, 64, 64, 191}}},
    {"RowHalvesAlongItOnly",
     4,
     1,
     {{10, 10, 10, 10}, {20, 20, 20, 20}, {200, 0, 0, 0}, {100, 0, 0, 0}},
     2,
     1,
     {{15, 15, 15, 15}, {150, 0, 0, 0}}},
    {"ColumnHalvesDownItOnly",
     1,
     2,
     {{0, 0, 0, 0}, {255, 255, 255, 255}},
     1,
     1,
     {{128, 128, 128, 128}}},
    {"OddSideLeavesItsLastTexelOut",
     3,
     2,
     {{40, 0, 0, 0},
      {40, 0, 0, 0},
      {255, 255, 255, 255},
      {80, 0, 0, 0},
      {80, 0, 0, 0},
      {255, 255, 255, 255}},
     1,
     1,
     {{60, 0, 0, 0}}},
    {"SingleTexelStaysOne", 1, 1, {{7, 8, 9, 10}}, 1, 1, {{7, 8, 9, 10}}},
};

class MipChainTest : public testing::TestWithParam<HalvingCase> {};

TEST_P(MipChainTest, HalvesToTheMeanOfEachBlock) {
    const HalvingCase& c = GetParam();
    std::vector<std::uint8_t> pixels;
    for (const Texel& texel : c.texels) {
        pixels.insert(pixels.end(), texel.begin(), texel.end());
    }
    const MipLevel level = HalveRgba(pixels.data(), c.width, c.height);
    EXPECT_EQ(level.width, c.halvedWidth);
    EXPECT_EQ(level.height, c.halvedHeight);
    std::vector<Texel> halved;
    for (std::size_t i = 0; i + 4 <= level.rgba.size(); i += 4) {
        halved.emplace_back(level.rgba.begin() + static_cast<std::ptrdiff_t>(i),
                            level.rgba.begin() + static_cast<std::ptrdiff_t>(i + 4));
    }
    EXPECT_EQ(halved, c.halved);
}

INSTANTIATE_TEST_SUITE_P(Cases, MipChainTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<HalvingCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(MipChain, AChainEndsAtOneTexel) {
    // The font's atlas: ten halvings from 1024 to 1, the coverage's mean kept all the way.
    constexpr int kSize = 1024;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kSize) * kSize * 4, 0);
    for (std::size_t i = 0; i < pixels.size(); i += 8) {
        pixels[i + 3] = 200;  // every other texel covered
    }
    MipLevel level{kSize, kSize, pixels};
    int halvings = 0;
    while (level.width > 1 || level.height > 1) {
        level = HalveRgba(level.rgba.data(), level.width, level.height);
        ++halvings;
    }
    EXPECT_EQ(halvings, 10);
    ASSERT_EQ(level.rgba.size(), 4u);
    EXPECT_EQ(level.rgba[3], 100);
}

}  // namespace
}  // namespace trainsim::desktop
