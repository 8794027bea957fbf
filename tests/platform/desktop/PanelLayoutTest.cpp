// The shipped driving panel leaves the strip a bottom banner takes, and a finger's room above it:
// no control or caption lies under the banner or so near it that a tap meant for one lands on
// the other.
#include <gtest/gtest.h>

#include <functional>

#include "apps/game/Game.h"
#include "platform/Platform.h"
#include "platform/desktop/overlays/AdOverlay.h"
#include "platform/runtime/Assets.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace trainsim::desktop {
namespace {

// Canvas pixels kept clear between the banner and anything of the panel.
constexpr float kFingerRoom = 40.0f;

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

void Visit(GameObject& object, const std::function<void(GameObject&)>& visit) {
    visit(object);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        Visit(object.Child(i), visit);
    }
}

TEST(PanelLayout, NothingOfTheDrivingPanelLiesUnderTheBottomBannersStrip) {
    PlatformOptions options;
    options.assetsDir = TRAINSIM_ASSETS_DIR;
    options.registerGameTypes = RegisterGameTypes;
    std::vector<std::string> problems;
    const std::unique_ptr<Platform> platform = Platform::Create(options, problems);
    ASSERT_TRUE(problems.empty());
    Assets& assets = platform->assets();
    const Ref<Template> panel = assets.Find<Template>("templates/GpButtons");
    ASSERT_TRUE(panel);
    const Ref<GameObject> placed = assets.Instantiate(*panel);
    ASSERT_TRUE(placed);

    const Rect strip = BannerRect(AdPosition::Bottom);
    const Rect banner{strip.x - kFingerRoom, strip.y - kFingerRoom, strip.width + 2 * kFingerRoom,
                      strip.height + kFingerRoom};
    int drawn = 0;
    Visit(*placed, [&](GameObject& object) {
        const Ref<RectTransform> rect = object.GetComponent<RectTransform>();
        if (!rect || !object.GetComponent<Graphic>() || &object == placed.Get()) {
            return;
        }
        ++drawn;
        EXPECT_FALSE(Overlap(rect->WorldRect(), banner)) << object.name();
    });
    EXPECT_GT(drawn, 5) << "the panel's sliders, captions and buttons were all looked at";
}

}  // namespace
}  // namespace trainsim::desktop
