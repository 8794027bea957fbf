// The banner strip sits where the game asked, whole, on the reference canvas; the full-screen
// ad's close button is on screen too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop/overlays/AdOverlay.h"
#include "platform/ui/Canvas.h"

namespace trainsim::desktop {
namespace {

TEST(AdPlacement, TheBannerIsA320By50StripAgainstTheEdgesItsPositionNames) {
    const float W = Canvas::kReferenceWidth;
    const float H = Canvas::kReferenceHeight;
    std::vector<Rect> seen;
    const auto names = EnumNamesOf(AdPosition{});
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto position = static_cast<AdPosition>(i);
        const std::string& name = names[i];
        SCOPED_TRACE(name);
        const Rect r = BannerRect(position);
        EXPECT_FLOAT_EQ(r.width, 320.0f);
        EXPECT_FLOAT_EQ(r.height, 50.0f);
        // Whole on the canvas.
        EXPECT_GE(r.x, 0.0f);
        EXPECT_GE(r.y, 0.0f);
        EXPECT_LE(r.x + r.width, W);
        EXPECT_LE(r.y + r.height, H);
        // Against each edge the name says; halfway between the two on an axis it leaves open.
        const float left = r.x;
        const float right = W - (r.x + r.width);
        const float top = r.y;
        const float bottom = H - (r.y + r.height);
        const auto says = [&name](const char* edge) {
            return name.find(edge) != std::string::npos;
        };
        EXPECT_FLOAT_EQ(says("Left") ? left : says("Right") ? right : left - right, 0.0f);
        EXPECT_FLOAT_EQ(says("Top") ? top : says("Bottom") ? bottom : top - bottom, 0.0f);
        for (const Rect& other : seen) {
            EXPECT_FALSE(other.x == r.x && other.y == r.y)
                << "each position has a place of its own";
        }
        seen.push_back(r);
    }
    const Rect close = AdCloseButtonRect();
    EXPECT_TRUE(Rect({0, 0, W, H}).Contains(close.Center()));
}

}  // namespace
}  // namespace trainsim::desktop
