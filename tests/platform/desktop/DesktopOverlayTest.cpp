// What the player meets in the window over the game: a full-screen ad covers it and keeps every
// key, click and button from it until its close button, shown after its seconds, is clicked; the
// banner takes only the clicks on its strip; an open dialog answers the keys and the pointer.
#include <gtest/gtest.h>

#include "platform/adnetworks/AdNetworks.h"
#include "platform/desktop/gl/Screenshot.h"
#include "platform/desktop/overlays/AdOverlay.h"
#include "platform/desktop/overlays/DialogOverlay.h"
#include "platform/dialogs/Dialogs.h"
#include "tests/platform/desktop/PanelWindow.h"

namespace trainsim::desktop::testing {
namespace {

class DesktopOverlays : public PanelWindow {
protected:
    AdNetworks& networks() { return platform->runtime().GetService<AdNetworks>(); }
    Dialogs& dialogs() { return platform->runtime().GetService<Dialogs>(); }
    void Loaded(AdKind kind) {
        networks().Report("AdMob", {kind, "loaded", {}, nlohmann::json::object()});
        Frames(1);
    }
    // The colour drawn at a point of the reference canvas, 0..255 per channel.
    glm::ivec3 ColourAt(glm::vec2 canvasPoint) {
        const glm::ivec2 size = backend->window().DrawableSize();
        const Picture picture = backend->Capture();
        const glm::vec2 p = CanvasMapping::Fit(glm::vec2(size)).ToWindow(canvasPoint);
        const auto i = (static_cast<std::size_t>(p.y) * static_cast<std::size_t>(size.x) +
                        static_cast<std::size_t>(p.x)) *
                       4;
        return {picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2]};
    }
    void ControllerButton(SDL_GameControllerButton button) {
        SDL_Event event{};
        event.type = SDL_CONTROLLERBUTTONDOWN;
        event.cbutton.button = static_cast<Uint8>(button);
        event.cbutton.state = SDL_PRESSED;
        Send(event);
    }
};

TEST_F(DesktopOverlays, AFullScreenAdKeepsThePlayerFromTheGameUntilItsCloseButtonIsClicked) {
    // The banner takes the clicks on its strip, and the game those beside it.
    Ref<AdMobBannerView> banner =
        networks().admob().CreateBanner("unit", AdSize::Banner(), AdPosition::TopLeft);
    banner->LoadAd({});
    Loaded(AdKind::banner);
    banner->Show();
    const Rect strip = BannerRect(AdPosition::TopLeft);
    ClickAt(strip.Center());
    ClickAt({strip.x + strip.width + 30.0f, strip.Center().y});
    EXPECT_EQ(TakePressed(), (std::vector<std::string>{"Backdrop"}));

    std::vector<std::string> heard;
    Ref<AdMobRewardBasedVideo> video = networks().admob().RewardBasedVideo();
    video->OnAdRewarded.AddListener(
        [&](AdMobRewardBasedVideo&, const AdMobReward&) { heard.push_back("reward"); });
    video->OnAdClosed.AddListener([&](AdMobRewardBasedVideo&) { heard.push_back("closed"); });
    video->LoadAd({}, "unit");
    Loaded(AdKind::rewarded);
    video->Show();
    Frames(1);

    const glm::vec2 close = AdCloseButtonRect().Center();
    const glm::vec2 closeCorner = {AdCloseButtonRect().x + 12.0f, AdCloseButtonRect().y + 12.0f};
    const glm::ivec3 backdrop = ColourAt({30.0f, 1050.0f});
    EXPECT_EQ(ColourAt({1890.0f, 1050.0f}), backdrop) << "the ad covers the whole screen";
    EXPECT_EQ(ColourAt(strip.Center()), backdrop) << "the banner too";
    EXPECT_EQ(ColourAt(closeCorner), backdrop) << "no close button yet";

    // Nothing reaches the game while the ad is up, and an early press on the close spot is lost.
    ClickAt({960.0f, 700.0f});
    ClickAt(close);
    Key(SDLK_w);
    Key(SDLK_h);
    ControllerButton(SDL_CONTROLLER_BUTTON_X);
    Key(SDLK_ESCAPE);
    EXPECT_FALSE(BackKeyDown());
    EXPECT_TRUE(TakePressed().empty());
    EXPECT_FLOAT_EQ(throttle->value, 0.0f);
    EXPECT_TRUE(heard.empty());

    Frames(static_cast<int>(AdOverlay::kCloseAfterSeconds * 10), 0.1);
    EXPECT_NE(ColourAt(closeCorner), backdrop) << "the close button shows";
    ClickAt(close);
    EXPECT_EQ(heard, (std::vector<std::string>{"reward", "closed"}));
    EXPECT_FALSE(networks().Showing().has_value());

    ClickAt({960.0f, 700.0f});
    Key(SDLK_w);
    EXPECT_EQ(TakePressed(), (std::vector<std::string>{"Backdrop"}));
    EXPECT_FLOAT_EQ(throttle->value, 16.0f);
}

TEST_F(DesktopOverlays, TheBannerIsDrawnOnItsStripWhileShownAndNowhereElse) {
    for (const AdPosition position : {AdPosition::TopLeft, AdPosition::Bottom}) {
        SCOPED_TRACE(static_cast<int>(position));
        Ref<AdMobBannerView> banner =
            networks().admob().CreateBanner("unit", AdSize::Banner(), position);
        banner->LoadAd({});
        Loaded(AdKind::banner);
        const Rect strip = BannerRect(position);
        // Its corners, clear of the label in the middle, and points just beside it.
        const float in = 12.0f;
        const glm::vec2 corners[] = {{strip.x + in, strip.y + in},
                                     {strip.x + strip.width - in, strip.y + in},
                                     {strip.x + in, strip.y + strip.height - in},
                                     {strip.x + strip.width - in, strip.y + strip.height - in}};
        const glm::vec2 beside[] = {
            {strip.x + strip.width + in, strip.Center().y},
            {strip.Center().x,
             position == AdPosition::Bottom ? strip.y - in : strip.y + strip.height + in}};
        // The game beneath, as drawn at the same moment.
        const auto backdrop = [&] { return ColourAt(beside[0]); };
        for (const glm::vec2 p : corners) {
            EXPECT_EQ(ColourAt(p), backdrop()) << "loaded, not shown: nothing on the strip";
        }

        banner->Show();
        Frames(1);
        const glm::ivec3 drawn = ColourAt(corners[0]);
        EXPECT_NE(drawn, backdrop()) << "the strip is drawn";
        for (const glm::vec2 p : corners) {
            EXPECT_EQ(ColourAt(p), drawn) << "the whole strip, in one colour";
        }
        EXPECT_EQ(ColourAt(beside[1]), backdrop()) << "and nothing beside it";

        banner->Hide();
        Frames(1);
        for (const glm::vec2 p : corners) {
            EXPECT_EQ(ColourAt(p), backdrop()) << "hidden: the game shows through again";
        }
        banner->Destroy();
        Frames(1);
    }
}

TEST_F(DesktopOverlays, AnOpenDialogAnswersTheKeysTheControllerAndThePointer) {
    std::vector<std::string> answers;
    const auto open = [&](bool dismissible) {
        NativeDialog dialog;
        dialog.title = "Objective";
        dialog.buttons.push_back({"Ok", [&] { answers.push_back("Ok"); }});
        if (dismissible) {
            dialog.onDismiss = [&] { answers.push_back("dismissed"); };
        }
        const DialogLayout layout = LayOutDialog(dialog);
        dialogs().Show(std::move(dialog));
        return layout;
    };
    const glm::vec2 outside{40.0f, 40.0f};

    // One that can be dismissed goes with Escape, B, or a click beside it; the game sees none.
    open(true);
    Key(SDLK_ESCAPE);
    open(true);
    ControllerButton(SDL_CONTROLLER_BUTTON_B);
    open(true);
    ClickAt(outside);
    EXPECT_EQ(answers, (std::vector<std::string>(3, "dismissed")));
    EXPECT_FALSE(dialogs().IsOpen());
    EXPECT_FALSE(BackKeyDown());
    answers.clear();

    // One that must be answered stays through all of that and the driving keys, until its button.
    const DialogLayout layout = open(false);
    Key(SDLK_ESCAPE);
    ControllerButton(SDL_CONTROLLER_BUTTON_B);
    ClickAt(outside);
    Key(SDLK_w);
    Key(SDLK_SPACE);
    ControllerButton(SDL_CONTROLLER_BUTTON_Y);
    EXPECT_TRUE(dialogs().IsOpen());
    EXPECT_FALSE(BackKeyDown());
    EXPECT_TRUE(TakePressed().empty());
    EXPECT_FLOAT_EQ(throttle->value, 0.0f);
    EXPECT_FLOAT_EQ(brake->value, 0.0f);
    ClickAt(layout.buttons[0].Center());
    EXPECT_EQ(answers, (std::vector<std::string>{"Ok"}));
    EXPECT_TRUE(TakePressed().empty()) << "the click on Ok is the dialog's";

    Key(SDLK_ESCAPE);
    EXPECT_TRUE(BackKeyDown()) << "with the dialog answered, Escape is the game's back key";
}

}  // namespace
}  // namespace trainsim::desktop::testing
