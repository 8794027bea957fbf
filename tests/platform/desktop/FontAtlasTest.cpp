// Labels laid out with DejaVu Sans: where each alignment puts them, line breaks and wrapping.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/desktop/gl/FontAtlas.h"

namespace trainsim::desktop {
namespace {

// Loads the default font once per fixture test and checks the quads and line widths the atlas
// gives back. The loading and UTF-8 tests stand outside the fixture, as they need no loaded font.
class FontAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        Result<std::unique_ptr<FontAtlas>> loaded = FontAtlas::Load(kDefaultFont);
        // A fatal failure here keeps the test body from running, so the tests can use the atlas
        // without checking it.
        ASSERT_TRUE(loaded) << loaded.error();
        atlas = std::move(loaded).value();
    }
    // The horizontal extent of the laid-out glyphs.
    static std::pair<float, float> Span(const std::vector<GlyphQuad>& quads) {
        // The bounds start inverted so that the first quad replaces both; an empty list returns
        // them as they are.
        float lo = 1e9f;
        float hi = -1e9f;
        for (const GlyphQuad& q : quads) {
            lo = std::min(lo, q.min.x);
            hi = std::max(hi, q.max.x);
        }
        return {lo, hi};
    }
    std::unique_ptr<FontAtlas> atlas;
};

TEST(FontAtlasLoad, AFontThatCannotBeReadNamesTheFile) {
    const Result<std::unique_ptr<FontAtlas>> loaded = FontAtlas::Load("/no/such/font.ttf");
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error(), "the font /no/such/font.ttf cannot be read");
}

TEST(FontAtlasLoad, AFileThatIsNotAFontIsRefusedBeforeItIsBaked) {
    const auto folder = std::filesystem::path(::testing::TempDir()) / "font-atlas-not-a-font";
    std::filesystem::create_directories(folder);
    // Strings holding zero bytes carry an explicit length, since one built from the bare literal
    // would end at its first zero.
    const std::pair<const char*, std::string> cases[] = {
        {"empty.ttf", ""},
        {"text.ttf", "this is not a font at all, just some words"},
        {"short.ttf", std::string("\x00\x01\x00\x00", 4)},
        {"header-only.ttf", std::string("\x00\x01\x00\x00\x00\x09\x00\x00\x00\x00\x00\x00", 12)},
        // One table, listed as lying far past the end of the file.
        {"table-outside.ttf", std::string("\x00\x01\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00"
                                          "head\x00\x00\x00\x00\x00\x00\x03\xe8\x00\x00\x00\x36",
                                          28)},
    };
    for (const auto& [name, bytes] : cases) {
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before Load reads them.
        std::ofstream(folder / name, std::ios::binary) << bytes;
        const Result<std::unique_ptr<FontAtlas>> loaded = FontAtlas::Load(folder / name);
        ASSERT_FALSE(loaded) << name;
        EXPECT_EQ(loaded.error(),
                  "the font " + (folder / name).string() + " is not a TrueType font");
    }
    const Result<std::unique_ptr<FontAtlas>> dir = FontAtlas::Load(folder);
    EXPECT_FALSE(dir) << "a folder is no font";
    std::filesystem::remove_all(folder);
}

TEST_F(FontAtlasTest, EachAlignmentPutsTheLineWhereItSays) {
    const glm::vec2 origin{100, 50};
    const glm::vec2 extent{800, 100};
    // The expected edges follow from the measured width: were it 80, the centred line would start
    // at 100 + (800 - 80) / 2 = 460 and the right-aligned one at 820.
    const float width = atlas->LineWidth("Play", 40);
    const std::pair<HAlign, float> cases[] = {{HAlign::Left, 100.0f},
                                              {HAlign::Center, 100.0f + (800.0f - width) / 2},
                                              {HAlign::Right, 900.0f - width}};
    for (const auto& [align, left] : cases) {
        const auto [lo, hi] = Span(atlas->Layout("Play", 40, origin, extent, align, VAlign::Top));
        // A glyph's ink need not begin exactly at the pen position, hence the tolerance.
        EXPECT_NEAR(lo, left, 6.0f) << static_cast<int>(align);
        EXPECT_LE(hi, left + width + 1.0f) << static_cast<int>(align);
    }
}

TEST_F(FontAtlasTest, LinesBreakAtNewlinesAndWrapAtTheRectsWidth) {
    // Counts the distinct bands, 10 units high, that the quads' max.y falls in: 28 and 25 share
    // band 2, while 61 is in band 6. A descender can land in a band of its own, so the exact
    // counts use text without one.
    auto rows = [](const std::vector<GlyphQuad>& quads) {
        std::set<int> tops;
        for (const GlyphQuad& q : quads) {
            tops.insert(static_cast<int>(q.max.y / 10.0f));  // baselines of different lines
        }
        return tops.size();
    };
    EXPECT_EQ(rows(atlas->Layout("one line", 30, {0, 0}, {1000, 200}, HAlign::Left, VAlign::Top)),
              1u);
    EXPECT_EQ(rows(atlas->Layout("one\ntwo", 30, {0, 0}, {1000, 200}, HAlign::Left, VAlign::Top)),
              2u);
    const auto wrapped = atlas->Layout("a long sentence that cannot fit", 30, {0, 0}, {150, 400},
                                       HAlign::Left, VAlign::Top);
    EXPECT_GE(rows(wrapped), 3u);
    // The rect starts at x = 0, so the largest x is also the line's width, with 10 units of slack
    // over 150.
    EXPECT_LE(Span(wrapped).second, 160.0f);
}

TEST_F(FontAtlasTest, BiggerTextIsWiderAndATabIsFourSpaces) {
    EXPECT_NEAR(atlas->LineWidth("Train", 64), 2.0f * atlas->LineWidth("Train", 32), 0.01f);
    EXPECT_NEAR(atlas->LineWidth("\t", 32), atlas->LineWidth("    ", 32), 0.01f);
    // Spaces yield no quads, so a text of nothing else lays out empty.
    EXPECT_TRUE(atlas->Layout("   ", 32, {0, 0}, {100, 100}, HAlign::Left, VAlign::Top).empty());
}

TEST(DecodeUtf8, ReadsCodePointsAndPassesStrayBytesThrough) {
    // In the second case, c3 gives the high bits and a9 the low six: 3 * 64 + 41 = 233, which is
    // e9.
    const std::pair<std::string, std::u32string> cases[] = {
        {"abc", U"abc"},
        {"caf\xc3\xa9", U"caf\u00e9"},
        {"\xe2\x82\xac", U"\u20ac"},
        {"\xc3", U"\u00c3"},  // a cut sequence stands for itself
    };
    for (const auto& [in, want] : cases) {
        const auto got = DecodeUtf8(in);
        EXPECT_EQ(std::u32string(got.begin(), got.end()), want) << in;
    }
}

}  // namespace
}  // namespace trainsim::desktop
