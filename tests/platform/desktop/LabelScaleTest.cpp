// A label on a panel that pops in or out (the objective popup) keeps its lines as it scales: the
// same words on each line at every scale, each glyph shrunk towards the rect's corner.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/desktop/gl/FontAtlas.h"
#include "platform/desktop/gl/UiRenderer.h"

namespace trainsim::desktop {
namespace {

// The number of lines: glyphs whose middles lie more than half a line apart start a new one.
std::size_t Lines(const std::vector<GlyphQuad>& quads, float lineHeight) {
    std::vector<float> middles;
    for (const GlyphQuad& q : quads) {
        middles.push_back((q.min.y + q.max.y) * 0.5f);
    }
    std::sort(middles.begin(), middles.end());
    std::size_t lines = middles.empty() ? 0 : 1;
    for (std::size_t i = 1; i < middles.size(); ++i) {
        lines += middles[i] - middles[i - 1] > lineHeight * 0.5f;
    }
    return lines;
}

TEST(LabelScale, AScaledLabelKeepsItsLinesAndShrinksTowardsItsCorner) {
    Result<std::unique_ptr<FontAtlas>> loaded = FontAtlas::Load(kDefaultFont);
    ASSERT_TRUE(loaded) << loaded.error();
    const FontAtlas& atlas = *loaded.value();
    // The first level's objective in the popup's message rect.
    const std::string message =
        "Drive to the station and stop at the platform until the bar fills, then run on to the "
        "finish. Keep under 100 km/h.";
    const glm::vec2 extent{980.0f, 280.0f};
    const glm::vec2 corner{470.0f, 260.0f};
    const float size = 40.0f;
    const std::vector<GlyphQuad> full = LayoutScaled(
        atlas, message, size, corner, extent, glm::vec2(1.0f), HAlign::Center, VAlign::Middle);
    const std::size_t lines = Lines(full, size);
    ASSERT_EQ(lines, 2u) << "the message needs two lines at full size";

    for (const float scale : {0.8f, 0.5f, 0.2f, 0.04f}) {
        SCOPED_TRACE(scale);
        const glm::vec2 at = corner + extent * (1.0f - scale) * 0.5f;  // scaled about the centre
        const std::vector<GlyphQuad> scaled = LayoutScaled(
            atlas, message, size, at, extent, glm::vec2(scale), HAlign::Center, VAlign::Middle);
        ASSERT_EQ(scaled.size(), full.size());
        EXPECT_EQ(Lines(scaled, size * scale), lines);
        for (std::size_t i = 0; i < full.size(); i += 7) {
            EXPECT_NEAR(scaled[i].min.x, at.x + (full[i].min.x - corner.x) * scale, 1e-3f);
            EXPECT_NEAR(scaled[i].max.y, at.y + (full[i].max.y - corner.y) * scale, 1e-3f);
            EXPECT_EQ(scaled[i].uvMin, full[i].uvMin) << "the same glyph";
        }
    }
}

}  // namespace
}  // namespace trainsim::desktop
