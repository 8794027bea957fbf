// Textures made from a few numbers: the same file always gives the same texels.
#include <gtest/gtest.h>

#include <memory>

#include "platform/runtime/Asset.h"

namespace trainsim {
namespace {

// An 8x4 texture with 2-texel cells, black on white.
std::unique_ptr<Texture> Make(Texture::Pattern pattern) {
    auto texture = std::make_unique<Texture>("textures/Test", "textures/Test.json");
    texture->width = 8;
    texture->height = 4;
    texture->scale = 2;
    texture->pattern = pattern;
    texture->base = Color::Black();
    texture->accent = Color::White();
    return texture;
}

std::uint8_t Red(const Texture& t, int x, int y) {
    return t.Pixels()[static_cast<std::size_t>((y * t.width + x) * 4)];
}

TEST(TextureTest, PatternsLayTheirColoursOut) {
    const auto solidTexture = Make(Texture::Pattern::Solid);
    const Texture& solid = *solidTexture;
    ASSERT_EQ(solid.Pixels().size(), 8u * 4u * 4u);
    EXPECT_EQ(Red(solid, 7, 3), 0);

    const auto checkerTexture = Make(Texture::Pattern::Checker);
    const Texture& checker = *checkerTexture;
    EXPECT_EQ(Red(checker, 0, 0), 0);    // cell (0, 0)
    EXPECT_EQ(Red(checker, 2, 0), 255);  // cell (1, 0)
    EXPECT_EQ(Red(checker, 2, 2), 0);    // cell (1, 1)

    const auto stripesTexture = Make(Texture::Pattern::Stripes);
    const Texture& stripes = *stripesTexture;
    EXPECT_EQ(Red(stripes, 5, 1), 0);
    EXPECT_EQ(Red(stripes, 5, 2), 255);
}

TEST(TextureTest, NoiseIsTheSameForTheSameSeedAndDiffersForAnother) {
    const auto a = Make(Texture::Pattern::Noise);
    const auto b = Make(Texture::Pattern::Noise);
    EXPECT_EQ(a->Pixels(), b->Pixels());
    b->ReleaseCache();
    b->seed = 2;
    EXPECT_NE(a->Pixels(), b->Pixels());
}

TEST(TextureTest, ReleasedTexelsAreMadeAgainOnUse) {
    const auto t = Make(Texture::Pattern::Checker);
    const std::vector<std::uint8_t> before = t->Pixels();
    t->ReleaseCache();
    EXPECT_EQ(t->Pixels(), before);
}

}  // namespace
}  // namespace trainsim
