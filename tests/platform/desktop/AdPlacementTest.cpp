// The banner strip sits where the game asked, whole, on the reference canvas; the full-screen
// ad's close button is on screen too.
#include <gtest/gtest.h>

#include "platform/desktop/overlays/AdOverlay.h"
#include "platform/ui/Canvas.h"

namespace trainsim::desktop {
namespace {

TEST(AdPlacement, TheBannerIsA320By50StripAtItsPosition) {
    const float W = Canvas::kReferenceWidth;
    const float H = Canvas::kReferenceHeight;
    const std::pair<AdPosition, glm::vec2> cases[] = {
        {AdPosition::Top, {(W - 320) / 2, 0}},
        {AdPosition::Bottom, {(W - 320) / 2, H - 50}},
        {AdPosition::TopLeft, {0, 0}},
        {AdPosition::TopRight, {W - 320, 0}},
        {AdPosition::BottomLeft, {0, H - 50}},
        {AdPosition::BottomRight, {W - 320, H - 50}},
        {AdPosition::Center, {(W - 320) / 2, (H - 50) / 2}},
    };
    for (const auto& [position, corner] : cases) {
        const Rect r = BannerRect(position);
        EXPECT_FLOAT_EQ(r.width, 320.0f);
        EXPECT_FLOAT_EQ(r.height, 50.0f);
        EXPECT_FLOAT_EQ(r.x, corner.x) << static_cast<int>(position);
        EXPECT_FLOAT_EQ(r.y, corner.y) << static_cast<int>(position);
    }
    const Rect close = AdCloseButtonRect();
    EXPECT_TRUE(Rect({0, 0, W, H}).Contains(close.Center()));
}

}  // namespace
}  // namespace trainsim::desktop
