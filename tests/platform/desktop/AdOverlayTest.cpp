// A sandbox ad shown on the desktop covers the screen: it takes every press, offers its close
// button only after its seconds of game time (paused or not), and closing it tells the game what
// that network tells it for an ad watched to the end. A banner takes the presses on its strip.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/adnetworks/AdNetworks.h"
#include "platform/desktop/overlays/AdOverlay.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Canvas.h"

namespace trainsim::desktop {
namespace {

// Plays sandbox ads from the request to the close and records what the game's listeners hear. The
// fixture holds a runtime, the ad networks living in it and the overlay; each frame steps the
// runtime first and then lets the overlay follow. Showing an ad goes through that network's own
// load and show calls and ends once the overlay covers the screen. Tests then let time pass, press
// or go back, and run more frames before looking at what was heard, because reports reach the
// network in a later step.
class AdOverlayTest : public ::testing::Test {
protected:
    AdOverlayTest() { Fresh(); }

    // A new game: its networks, their listeners and the overlay start again.
    void Fresh() {
        // A new overlay drops whatever the last ad left in it, such as the seconds already
        // counted.
        overlay = AdOverlay();
        heard.clear();
        delivered = {};
        // Destroys the previous runtime and its networks with it, so the old pointer is dead until
        // it is set again below.
        runtime = std::make_unique<Runtime>();
        std::vector<std::string> errors;
        networks = &AddAdNetworks(*runtime, nullptr, errors);
        EXPECT_TRUE(errors.empty());
        // Needed for each new set of networks, since the overlay was replaced as well.
        overlay.Install(*networks);
    }

    // One frame of the game, then the overlay follows it as the backend does.
    void Frame() {
        // The step comes first so that the overlay sees an ad shown in this same frame.
        runtime->Step(1.0 / 60.0);
        // Unscaled time, so the seconds to the close button go on counting at a time scale of 0.
        overlay.Update(*networks, runtime->time().unscaledDeltaTime());
    }
    void Frames(double seconds) {
        // Runs whole frames until the time is reached, so it may go over by a frame. Tests
        // therefore keep at least 0.1 s, about six frames, from the limit they check.
        for (double t = 0.0; t < seconds; t += 1.0 / 60.0) {
            Frame();
        }
    }
    void Loaded(const std::string& network, AdKind kind, const std::string& spot = {}) {
        // Plays the part of the network answering a load. The spot has to be the name the ad was
        // requested under, and the frame after it lets the report arrive.
        networks->Report(network, {kind, "loaded", spot, nlohmann::json::object()});
        Frame();
    }

    // Shows an ad of `kind` on `network` the way the game asks for one, listening where the game
    // listens; what it hears goes to `heard`.
    void Show(const std::string& network, AdKind kind) {
        const bool rewarded = kind == AdKind::rewarded;
        if (network == "AdMob" && rewarded) {
            Ref<AdMobRewardBasedVideo> video = networks->admob().RewardBasedVideo();
            // Listeners go on before the load, so nothing the ad reports can be missed.
            video->OnAdRewarded.AddListener(
                [this](AdMobRewardBasedVideo&, const AdMobReward&) { heard.push_back("reward"); });
            video->OnAdClosed.AddListener(
                [this](AdMobRewardBasedVideo&) { heard.push_back("closed"); });
            video->LoadAd({}, "unit");
            Loaded(network, kind);
            video->Show();
        } else if (network == "AdMob") {
            // No listener is attached for this kind, which is why its row in the table of expected
            // words is empty.
            Ref<AdMobInterstitial> ad = networks->admob().CreateInterstitial("unit");
            ad->LoadAd({});
            Loaded(network, kind);
            ad->Show();
        } else if (network == "VideoAds") {
            const std::string placement = rewarded ? "rewardedVideo" : "video";
            networks->videoAds().Initialize("game", true);
            Loaded(network, kind, placement);
            // Asked for only after the loaded report, since there is content only for a placement
            // that is ready.
            const auto content = networks->videoAds().GetPlacementContent(placement);
            // A failed ASSERT here leaves only this helper, not the test that called it; it keeps
            // the empty optional from being read below.
            ASSERT_TRUE(content.has_value());
            networks->videoAds().Show(*content, [this](ShowResult result) {
                heard.push_back(result == ShowResult::Finished ? "finished" : "not finished");
            });
        } else if (network == "Facebook" && rewarded) {
            Ref<FacebookRewardedVideoAd> ad = networks->facebook().CreateRewardedVideo("place");
            ad->RewardedVideoAdDidSucceed.AddListener([this] { heard.push_back("reward"); });
            ad->RewardedVideoAdDidClose.AddListener([this] { heard.push_back("closed"); });
            ad->LoadAd();
            Loaded(network, kind, "place");
            ad->Show();
        } else if (network == "Facebook") {
            Ref<FacebookInterstitialAd> ad = networks->facebook().CreateInterstitial("place");
            ad->InterstitialAdDidClose.AddListener([this] { heard.push_back("closed"); });
            ad->LoadAd();
            Loaded(network, kind, "place");
            ad->Show();
        } else if (network == "AdColony") {
            AdColonyClient& colony = networks->adColony();
            // Attached for both kinds, so a plain interstitial that granted a reward would show up
            // as an extra word.
            colony.OnRewardGranted.AddListener(
                [this](const std::string&, bool success, const std::string&, std::int32_t) {
                    heard.push_back(success ? "reward" : "no reward");
                });
            // The ad is handed over through this event and not returned by the request, so it is
            // kept for the ShowAd call.
            colony.OnRequestInterstitial.AddListener(
                [this](Ref<AdColonyInterstitial> ad) { delivered = ad; });
            const AdColonyAdOptions options;
            // Passing options is what makes the request a rewarded one; a null pointer asks for a
            // plain interstitial.
            colony.RequestInterstitialAd("zone", rewarded ? &options : nullptr);
            Loaded(network, kind, "zone");
            ASSERT_TRUE(delivered);
            colony.ShowAd(*delivered);
        } else if (network == "Chartboost") {
            ChartboostClient& chartboost = networks->chartboost();
            // The conditional is used only to pick which call to make. Nothing listens on this
            // network, so both of its rows expect no words.
            rewarded ? chartboost.CacheRewardedVideo("loc") : chartboost.CacheInterstitial("loc");
            Loaded(network, kind, "loc");
            rewarded ? chartboost.ShowRewardedVideo("loc") : chartboost.ShowInterstitial("loc");
        }
        Frame();
        // Every test that shows an ad starts from a covered screen; without this, a press that was
        // not taken could be blamed on the wrong step.
        ASSERT_TRUE(overlay.covering()) << network << " " << AdKindName(kind);
    }

    // Held by pointer so that Fresh can replace the whole game in the middle of a test.
    std::unique_ptr<Runtime> runtime;
    AdNetworks* networks = nullptr;  ///< owned by the runtime
    AdOverlay overlay;
    // Words in order of arrival, so comparing the list also checks that the reward comes before
    // the close.
    std::vector<std::string> heard;
    // Emptied by Fresh, so that an ad from an earlier case can't stand in for one that never came.
    Ref<AdColonyInterstitial> delivered;
};

const glm::vec2 kClose = AdCloseButtonRect().Center();

TEST_F(AdOverlayTest, ClosingAnAdWatchedToItsEndTellsTheGameWhatItsNetworkWould) {
    struct Case {
        const char* network;
        AdKind kind;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"AdMob", AdKind::interstitial, {}},
        {"AdMob", AdKind::rewarded, {"reward", "closed"}},
        {"VideoAds", AdKind::interstitial, {"finished"}},
        {"VideoAds", AdKind::rewarded, {"finished"}},
        {"Facebook", AdKind::interstitial, {"closed"}},
        {"Facebook", AdKind::rewarded, {"reward", "closed"}},
        {"AdColony", AdKind::interstitial, {}},
        {"AdColony", AdKind::rewarded, {"reward"}},
        {"Chartboost", AdKind::interstitial, {}},
        {"Chartboost", AdKind::rewarded, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.network) + " " + std::string(AdKindName(c.kind)));
        // The cases share one fixture, so each needs a new game or the words of the last would
        // still be in the list.
        Fresh();
        Show(c.network, c.kind);
        Frames(AdOverlay::kCloseAfterSeconds + 0.1);
        ASSERT_TRUE(overlay.closable());
        // True means the overlay kept the press from the game; it does not by itself mean that the
        // ad closed.
        EXPECT_TRUE(overlay.PointerDown(*networks, kClose));
        Frame();  // the network takes the reports in this frame
        Frame();
        EXPECT_EQ(heard, c.heard);
        // Checked on both sides: the network has no ad up, and the overlay has let go of the
        // screen.
        EXPECT_FALSE(networks->Showing().has_value());
        EXPECT_FALSE(overlay.covering());
    }
}

TEST_F(AdOverlayTest, TheCloseButtonComesAfterItsSecondsOfGameTimeEvenWhenTheGameIsPaused) {
    for (const float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE(timeScale);
        Fresh();
        // Has to follow Fresh, which makes a new runtime with its own time.
        runtime->time().SetTimeScale(timeScale);
        Show("AdMob", AdKind::rewarded);
        Frames(AdOverlay::kCloseAfterSeconds - 0.2);
        EXPECT_FALSE(overlay.closable());
        // Too early: the press is taken, and nothing closes.
        EXPECT_TRUE(overlay.PointerDown(*networks, kClose));
        // Back is kept from the game as well, even while it can't close the ad yet.
        EXPECT_TRUE(overlay.Back(*networks));
        // With a limit of L seconds, this brings the count to about L - 0.1, where the early press
        // must still have had no effect; the 0.2 s below takes it to about L + 0.1.
        Frames(0.1);
        EXPECT_TRUE(overlay.covering());
        EXPECT_TRUE(heard.empty());
        Frames(0.2);
        EXPECT_TRUE(overlay.closable());
        EXPECT_TRUE(overlay.PointerDown(*networks, kClose));
        Frames(0.1);
        EXPECT_EQ(heard, (std::vector<std::string>{"reward", "closed"}));
    }
}

TEST_F(AdOverlayTest, APressBesideTheCloseButtonIsTakenAndClosesNothing) {
    Show("Facebook", AdKind::rewarded);
    Frames(AdOverlay::kCloseAfterSeconds + 0.1);
    // A corner, the middle, and the place a bottom banner would have: a full-screen ad takes them
    // all. The button is already showing, so only the position of the press keeps the ad open.
    for (const glm::vec2 point :
         {glm::vec2{10.0f, 10.0f},
          glm::vec2{Canvas::kReferenceWidth / 2, Canvas::kReferenceHeight / 2},
          BannerRect(AdPosition::Bottom).Center()}) {
        EXPECT_TRUE(overlay.PointerDown(*networks, point));
    }
    Frames(0.1);
    EXPECT_TRUE(overlay.covering());
    EXPECT_TRUE(heard.empty());
}

TEST_F(AdOverlayTest, TheBackKeyClosesAnAdOnceItsCloseButtonShows) {
    Show("Facebook", AdKind::interstitial);
    Frames(AdOverlay::kCloseAfterSeconds + 0.1);
    EXPECT_TRUE(overlay.Back(*networks));
    Frames(0.1);
    EXPECT_EQ(heard, (std::vector<std::string>{"closed"}));
    EXPECT_FALSE(overlay.covering());
}

TEST_F(AdOverlayTest, ASecondPressBeforeTheNetworkHasClosedTheAdReportsNothingMore) {
    Show("AdMob", AdKind::rewarded);
    Frames(AdOverlay::kCloseAfterSeconds + 0.1);
    EXPECT_TRUE(overlay.PointerDown(*networks, kClose));
    // No frame runs between these three calls, so the network has not yet acted on the first. Each
    // is still taken, but a second report would double the words in the list.
    EXPECT_TRUE(overlay.PointerDown(*networks, kClose));
    EXPECT_TRUE(overlay.Back(*networks));
    Frames(0.1);
    EXPECT_EQ(heard, (std::vector<std::string>{"reward", "closed"}));
}

TEST_F(AdOverlayTest, ABannerTakesThePressesOnItsStripAndNoOthers) {
    Ref<AdMobBannerView> banner =
        networks->admob().CreateBanner("unit", AdSize::Banner(), AdPosition::TopLeft);
    banner->LoadAd({});
    networks->Report("AdMob", {AdKind::banner, "loaded", {}, nlohmann::json::object()});
    Frame();
    banner->Show();
    Frame();
    // Makes sure the banner is really up, or the presses below would prove nothing.
    ASSERT_TRUE(networks->sandboxAdMob().BannerVisible());
    // A banner counts as showing without covering the screen, so the game stays playable around
    // it.
    EXPECT_FALSE(overlay.covering());
    const Rect strip = BannerRect(AdPosition::TopLeft);
    EXPECT_TRUE(overlay.PointerDown(*networks, strip.Center()));
    EXPECT_TRUE(overlay.PointerUp()) << "the release of a banner press is the banner's too";
    // Just past the right and the bottom edge, then far out. The strip is 320 by 50 in the top
    // left corner, so the first two are (322, 25) and (160, 52).
    for (const glm::vec2 beside :
         {glm::vec2{strip.x + strip.width + 2.0f, strip.Center().y},
          glm::vec2{strip.Center().x, strip.y + strip.height + 2.0f}, glm::vec2{960.0f, 540.0f}}) {
        EXPECT_FALSE(overlay.PointerDown(*networks, beside));
        // The release goes the way of its press: one that the banner did not take is left to the
        // game.
        EXPECT_FALSE(overlay.PointerUp());
    }
    // The back key stays with the game, since a banner has nothing for it to close.
    EXPECT_FALSE(overlay.Back(*networks));
    banner->Hide();
    // No frame runs after Hide, so the strip must be given up at once.
    EXPECT_FALSE(overlay.PointerDown(*networks, strip.Center())) << "a hidden banner takes nothing";
}

}  // namespace
}  // namespace trainsim::desktop
