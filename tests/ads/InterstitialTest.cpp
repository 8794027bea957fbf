// The interstitial placements: each walks its own five slots, stops at the first network with
// an ad, asks every network it passes (VideoAds aside) for a new ad, and skips it all offline.
#include <gmock/gmock.h>

#include "tests/ads/AdsTestKit.h"

namespace trainsim::ads_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Slot = AdsDisplayProperties::AdPriority;

// Slots are given in the order they are walked, a first and e last.
AdsDisplayProperties List(Slot a, Slot b, Slot c, Slot d, Slot e) {
    AdsDisplayProperties list;
    list.FirstPriority = a;
    list.SecondPriority = b;
    list.ThirdPriority = c;
    list.FourthPriority = d;
    list.FifthPriority = e;
    return list;
}

class InterstitialTest : public AdsTest {
protected:
    // Clearing at the end leaves the loads asked for during start-up out of the trace, though they
    // are still unanswered. Tests that expect no second load rely on this. It can be called again
    // within a test to begin afresh on a new platform.
    void SetUp() override {
        Start();
        dialogs().Press("Ok");
        ClearTrace();
    }
    // The "QX AD Stuff" lines written.
    std::vector<std::string> Successes() const {
        std::vector<std::string> lines;
        for (const std::string& line : Logged(LogLevel::Info)) {
            // rfind with position 0 can match only at the start of the line, so this is a prefix
            // test.
            if (line.rfind("QX AD Stuff", 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }
};

TEST_F(InterstitialTest, OfflineNoPlacementTouchesANetwork) {
    // Every network has an ad ready, so an empty trace afterwards can only come from being
    // offline.
    FillEverything();
    ClearTrace();
    runtime().application().internetReachable = false;
    manager->ShowGameOverAd();
    manager->ShowLevelPauseAd();
    manager->ShowBackToMenuAd();
    manager->ShowOtherAreasAd();
    EXPECT_THAT(AdCalls(), IsEmpty());
    EXPECT_THAT(Traced("log"), IsEmpty());
}

// One load out per network, kind and unit: however many slots and taps find AdMob without an
// ad, it is asked once until it answers.
TEST_F(InterstitialTest, FiveUnconfiguredSlotsTryAdmobFiveTimesAndAskItOnce) {
    manager->LevelOver = AdsDisplayProperties{};
    manager->ShowGameOverAd();
    EXPECT_THAT(AdCalls(), IsEmpty()) << "the start's load is still out";
    // The failure answers the load that was out, so the next walk is free to ask again. Two walks
    // of five slots then make ten tries at AdMob but a single load, since the first try's request
    // is still unanswered during the other nine.
    Report("AdMob", AdKind::interstitial, "failed");
    ClearTrace();
    manager->ShowGameOverAd();
    manager->ShowGameOverAd();
    EXPECT_EQ(AdCalls({{"network", "AdMob"}, {"op", "load"}}).size(), 1u);
    EXPECT_EQ(AdCalls().size(), 1u);
    EXPECT_THAT(AdCalls({{"op", "show"}}), IsEmpty());
    EXPECT_THAT(Successes(), IsEmpty());
}

TEST_F(InterstitialTest, VideoAdsNotReadyIsPassedWithoutALoadAndTheNextReadyNetworkShows) {
    manager->LevelOver =
        List(Slot::VideoAds, Slot::Facebook, Slot::Admob, Slot::AdColony, Slot::Chartboost);
    // Only slot 2 has an ad. The walk passes VideoAds silently, shows Facebook's ad, asks Facebook
    // for a fresh one and stops, which makes the two calls counted below.
    Report("Facebook", AdKind::interstitial, "loaded");
    ClearTrace();
    manager->ShowGameOverAd();
    EXPECT_THAT(Successes(),
                ElementsAre("QX AD Stuff : 2nd Priority Ad on Element was sucessfull"));
    EXPECT_THAT(AdCalls({{"network", "VideoAds"}}), IsEmpty());
    const std::vector<Json> calls = AdCalls();
    ASSERT_EQ(calls.size(), 2u) << "slots 3 to 5 are not tried";
    EXPECT_EQ(calls[0]["op"], "show");
    EXPECT_EQ(calls[1]["op"], "load");
    EXPECT_EQ(calls[1]["network"], "Facebook");
}

TEST_F(InterstitialTest, AFacebookAdIsShownOnceAndASecondCallFindsNoneReady) {
    // Chartboost fills the other slots so that Facebook is tried exactly once in each walk.
    manager->LevelPause = List(Slot::Facebook, Slot::Chartboost, Slot::Chartboost, Slot::Chartboost,
                               Slot::Chartboost);
    Report("Facebook", AdKind::interstitial, "loaded");
    ClearTrace();
    manager->ShowLevelPauseAd();
    manager->ShowLevelPauseAd();
    EXPECT_EQ(AdCalls({{"network", "Facebook"}, {"op", "show"}}).size(), 1u);
    EXPECT_EQ(AdCalls({{"network", "Facebook"}, {"op", "load"}}).size(), 1u)
        << "the fresh ad asked for after the show is still loading at the second call";
    // The flag went down with the first show, and the fresh ad has not reported yet.
    EXPECT_FALSE(manager->IsFacebookInterstitialAdLoaded);
}

TEST_F(InterstitialTest, AnOlderFacebookAdLoadingLateDoesNotCountForTheOneHeld) {
    // The start's ad is still loading when a walk finds none ready and asks for another.
    EXPECT_FALSE(manager->ShowFacebookInterstitial());
    // Two ads are now loading and the manager holds the second. The late success below belongs to
    // the first, so raising the flag for it would promise an ad that the held object cannot show.
    Report("Facebook", AdKind::interstitial, "failed");  // the newer one, held, fails
    Report("Facebook", AdKind::interstitial, "loaded");  // the older one loads after all
    EXPECT_FALSE(manager->IsFacebookInterstitialAdLoaded);
    ClearTrace();
    EXPECT_FALSE(manager->ShowFacebookInterstitial()) << "the ad held has nothing to show";
    EXPECT_THAT(AdCalls({{"op", "show"}}), IsEmpty());
}

// With a frequency cap an interstitial shows only once the cap's seconds have passed since the
// last one; without one (the default) every placement shows one.
TEST_F(InterstitialTest, TheFrequencyCapSpacesInterstitials) {
    struct Case {
        double cap;
        double wait;  ///< seconds between the two placements
        bool second;  ///< the second placement shows an ad
    };
    // With a cap of 30 seconds, a second placement after 10 is refused and one after 31 is shown.
    // A cap of 0 lets the second follow at once.
    const Case cases[] = {{0.0, 0.0, true}, {30.0, 10.0, false}, {30.0, 31.0, true}};
    for (const Case& c : cases) {
        AdsManager::ResetStatics();
        // The config is written to the assets folder while the platform starts, so it has to
        // change before SetUp runs again.
        adsConfig["InterstitialFrequencyCap"] = c.cap;
        SetUp();
        FillEverything();
        manager->ShowGameOverAd();
        ASSERT_EQ(Successes().size(), 1u) << c.cap;
        // Quarter seconds are exact in binary, so the sum does not drift: 10 seconds take 40 steps
        // and 31 seconds take 124.
        for (double waited = 0.0; waited < c.wait; waited += 0.25) {
            runtime().Step(0.25);
        }
        // Clears the log as well, so the count below covers the second placement alone.
        ClearTrace();
        manager->ShowGameOverAd();
        EXPECT_EQ(Successes().size(), c.second ? 1u : 0u) << c.cap << " after " << c.wait;
        if (!c.second) {
            EXPECT_THAT(AdCalls(), IsEmpty()) << "a capped placement asks nothing";
        }
    }
}

// A shown AdColony ad is spent: the slot is ready again only once the next ad is delivered.
TEST_F(InterstitialTest, AnAdColonyAdIsShownOnceAndItsSlotWaitsForTheNextDelivery) {
    // AdMob stands in the other slots because its start-up load is unanswered: it has nothing to
    // show and asks for nothing, which leaves AdColony as the only network able to succeed.
    manager->BackToMenu = List(Slot::AdColony, Slot::Admob, Slot::Admob, Slot::Admob, Slot::Admob);
    // The ad delivered is the rewarded zone's: the interstitial path shows it as well.
    Report("AdColony", AdKind::rewarded, "loaded");
    // Clears the delivery but not the request made at start for the simple zone, which is still
    // out. That is why the walks below add no load for that zone.
    ClearTrace();
    manager->ShowBackToMenuAd();
    manager->ShowBackToMenuAd();
    std::vector<Json> shows = AdCalls({{"network", "AdColony"}, {"op", "show"}});
    ASSERT_EQ(shows.size(), 1u) << "the second call finds no ad";
    EXPECT_EQ(shows[0]["zone"], manager->AdColonyRewardedZone);
    EXPECT_THAT(
        AdCalls({{"network", "AdColony"}, {"op", "load"}, {"zone", manager->AdColonySimpleZone}}),
        IsEmpty())
        << "the start's request for the zone is still out";
    EXPECT_EQ(Successes().size(), 1u);
    EXPECT_THAT(AdCalls({{"network", "AdColony"}, {"op", "refused"}}), IsEmpty());
    // This answers the start's request for the simple zone. The trace is not cleared here, so the
    // counts below include the first show: two shows and two success lines in all.
    Report("AdColony", AdKind::interstitial, "loaded");
    manager->ShowBackToMenuAd();
    shows = AdCalls({{"network", "AdColony"}, {"op", "show"}});
    ASSERT_EQ(shows.size(), 2u);
    EXPECT_EQ(shows[1]["zone"], manager->AdColonySimpleZone);
    EXPECT_EQ(Successes().size(), 2u);
    EXPECT_EQ(
        AdCalls({{"network", "AdColony"}, {"op", "load"}, {"zone", manager->AdColonySimpleZone}})
            .size(),
        1u)
        << "a fresh one after the show";
}

// Both zones deliver into the one _ad member, so the last delivery is the one held, whichever zone
// it came from.
TEST_F(InterstitialTest, ANewerAdColonyDeliveryReplacesTheAdHeld) {
    Report("AdColony", AdKind::rewarded, "loaded");
    Report("AdColony", AdKind::interstitial, "loaded");
    ASSERT_TRUE(manager->_ad);
    EXPECT_EQ(manager->_ad->ZoneId(), manager->AdColonySimpleZone);
}

TEST_F(InterstitialTest, EachPlacementWalksItsOwnList) {
    // Pairs each placement with the list it should read, as member pointers, so one loop body
    // checks all four.
    struct Case {
        void (AdsManager::*placement)();
        AdsDisplayProperties AdsManager::*list;
    };
    const Case cases[] = {
        {&AdsManager::ShowGameOverAd, &AdsManager::LevelOver},
        {&AdsManager::ShowLevelPauseAd, &AdsManager::LevelPause},
        {&AdsManager::ShowBackToMenuAd, &AdsManager::BackToMenu},
        {&AdsManager::ShowOtherAreasAd, &AdsManager::OtherAreas},
    };
    Autofill("Chartboost", AdKind::interstitial);
    for (const Case& c : cases) {
        // All four lists are first filled with VideoAds, which has no ad here, and then only the
        // list under test gets Chartboost in front. A placement that read a neighbour's list would
        // show nothing and fail the count.
        for (AdsDisplayProperties AdsManager::*list :
             {&AdsManager::LevelOver, &AdsManager::LevelPause, &AdsManager::BackToMenu,
              &AdsManager::OtherAreas}) {
            (*manager).*list = List(Slot::VideoAds, Slot::VideoAds, Slot::VideoAds, Slot::VideoAds,
                                    Slot::VideoAds);
        }
        (*manager).*(c.list) =
            List(Slot::Chartboost, Slot::Admob, Slot::Admob, Slot::Admob, Slot::Admob);
        ClearTrace();
        ((*manager).*(c.placement))();
        EXPECT_EQ(
            AdCalls({{"network", "Chartboost"}, {"op", "show"}, {"location", "Default"}}).size(),
            1u);
        Frame();  // autofill caches the next one
    }
}

TEST_F(InterstitialTest, TheLogLineNamesTheSlotThatShowed) {
    const char* lines[] = {
        "QX AD Stuff : 1st Priority Ad on Element was sucessfull",
        "QX AD Stuff : 2nd Priority Ad on Element was sucessfull",
        "QX AD Stuff : 3rd Priority Ad on Element was sucessfull",
        "QX AD Stuff : 4th Priority Ad on Element was sucessfull",
        "QX AD Stuff : 5th Priority Ad on Element was sucessfull",
    };
    Autofill("AdMob", AdKind::interstitial);
    // AdMob, the one network with an ad, moves one slot further each round. With slot = 3 the list
    // is VideoAds three times, AdMob, then VideoAds, so the expected line is the one for the 4th.
    for (int slot = 0; slot < 5; ++slot) {
        std::array<Slot, 5> slots;
        slots.fill(Slot::VideoAds);
        slots[static_cast<std::size_t>(slot)] = Slot::Admob;
        manager->OtherAreas = List(slots[0], slots[1], slots[2], slots[3], slots[4]);
        Frame();  // the interstitial asked for last has loaded
        ClearTrace();
        manager->ShowOtherAreasAd();
        // ElementsAre also demands that this is the only success line, so a walk that carried on
        // past the slot that showed would fail.
        EXPECT_THAT(Successes(), ElementsAre(lines[slot]));
    }
}

TEST_F(InterstitialTest, ASlotValueNoNetworkStandsForCountsAsNotReady) {
    Autofill("AdMob", AdKind::interstitial);
    // Values just above, just below and far outside the networks' own. The slot is tried alone
    // first, to see that it makes no call at all, and then within a walk, to see that the second
    // slot takes over.
    for (const std::int32_t value : {5, -1, 99}) {
        manager->LevelOver =
            List(static_cast<Slot>(value), Slot::Admob, Slot::Admob, Slot::Admob, Slot::Admob);
        ClearTrace();
        EXPECT_FALSE(manager->DisplayFirstPriortyAd(manager->LevelOver)) << value;
        EXPECT_THAT(AdCalls(), IsEmpty()) << value;
        manager->ShowGameOverAd();
        EXPECT_THAT(Successes(),
                    ElementsAre("QX AD Stuff : 2nd Priority Ad on Element was sucessfull"))
            << value;
        // Gives autofill a frame to answer the load asked for after the show, so AdMob is ready
        // for the next value.
        Frame();
    }
}

TEST_F(InterstitialTest, ChartboostShowsAndCachesItsDefaultLocation) {
    // Nothing is cached yet, so the first try reports failure.
    EXPECT_FALSE(manager->DisplayChartboostAd());
    Report("Chartboost", AdKind::interstitial, "loaded", Json::object(), "Default");
    ClearTrace();
    EXPECT_TRUE(manager->DisplayChartboostAd());
    // Both calls name the same location: the show, then the request that refills it.
    EXPECT_EQ(Matching(AdCalls(), {{"location", "Default"}}).size(), 2u);
    EXPECT_EQ(AdCalls()[0]["op"], "show");
    EXPECT_EQ(AdCalls()[1]["op"], "cache");
}

TEST_F(InterstitialTest, VideoAdsShowsItsVideoPlacementWithoutAResultCallback) {
    Report("VideoAds", AdKind::interstitial, "loaded");
    ClearTrace();
    EXPECT_TRUE(manager->ShowVideoAdsInterstitial());
    const std::vector<Json> calls = AdCalls();
    // One call in all: unlike the other networks, VideoAds is not asked for a new ad after its
    // show.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(Matching(calls, {{"network", "VideoAds"},
                               {"kind", "interstitial"},
                               {"op", "show"},
                               {"placement", "video"}})
                  .size(),
              1u);
    Report("VideoAds", AdKind::interstitial, "finished");
    // The result is still traced but marked as ignored, because the show was made without a
    // callback to receive it.
    EXPECT_EQ(Matching(Traced("ad"), {{"event", "finished"}, {"ignored", true}}).size(), 1u);
    // A placement can be ready with something other than an ad, and readiness alone must not count
    // as success.
    networks().sandboxVideoAds().SetNonAdContent("video");
    EXPECT_FALSE(manager->ShowVideoAdsInterstitial()) << "content that is not an ad";
}

// Calls the game-over placement every frame, as a screen's update would.
class Placer : public Behaviour {
public:
    // Goes through the static Instance, so a manager has to exist before the first frame in which
    // this runs.
    void Update() override { AdsManager::Instance->ShowGameOverAd(); }
};

// A Facebook client whose shows fail, as a broken SDK would.
class FailingShows : public FacebookAdsClient {
public:
    // The real client is borrowed, not owned, and has to outlive this one.
    explicit FailingShows(FacebookAdsClient& real) : real_(&real) {}
    // Creates a sandbox ad and hands out a wrapper around it, so loading and load reports still
    // run through the sandbox while showing fails.
    Ref<FacebookInterstitialAd> CreateInterstitial(const std::string& id) override {
        Ref<FacebookInterstitialAd> ad = real_->CreateInterstitial(id);
        return Ref<FacebookInterstitialAd>(Wrap(ad));
    }
    Ref<FacebookRewardedVideoAd> CreateRewardedVideo(const std::string& id) override {
        // Rewarded videos pass through unwrapped; only interstitial shows are made to fail.
        return real_->CreateRewardedVideo(id);
    }

private:
    class Ad : public FacebookInterstitialAd {
    public:
        explicit Ad(Ref<FacebookInterstitialAd> real) : real_(std::move(real)) {
            // Listeners attach to the wrapper's own event, which the sandbox ad knows nothing of,
            // so its load report has to be passed on. The lambda captures this, so the wrapper
            // must stay at one address while the sandbox ad can still report.
            real_->InterstitialAdDidLoad.AddListener([this] { InterstitialAdDidLoad.Invoke(); });
        }
        void Register(GameObject& owner) override { real_->Register(owner); }
        void LoadAd() override { real_->LoadAd(); }
        bool Show() override { throw std::runtime_error("the Facebook activity is gone"); }
        void Dispose() override { real_->Dispose(); }

    private:
        Ref<FacebookInterstitialAd> real_;
    };
    FacebookInterstitialAd* Wrap(Ref<FacebookInterstitialAd> ad) {
        // Each wrapper sits on the heap and is owned by the client. The vector may move its
        // pointers as it grows, but the wrappers stay put, which keeps the returned pointer and
        // the captured this valid.
        ads_.push_back(std::make_unique<Ad>(std::move(ad)));
        return ads_.back().get();
    }
    FacebookAdsClient* real_;
    std::vector<std::unique_ptr<Ad>> ads_;
};

// A show that throws is a network without an ad: the walk goes on to the next slot, and the
// throw is said once however often the screen asks again.
TEST_F(InterstitialTest, AThrowingShowGoesOnToTheNextSlotAndIsSaidOnce) {
    Report("Facebook", AdKind::interstitial, "failed");  // the start's ad: none is out
    // Only ads created from now on are wrapped, so the start's ad is answered first and a new one
    // is loaded through the replacement.
    networks().Replace(std::make_unique<FailingShows>(networks().sandboxFacebook()));
    manager->LoadFacebookInterstitial();
    Report("Facebook", AdKind::interstitial, "loaded");
    manager->LevelOver =
        List(Slot::Facebook, Slot::Chartboost, Slot::Admob, Slot::Admob, Slot::Admob);
    networks().sandboxChartboost().SetAutofill(AdKind::interstitial, true);
    manager->DisplayChartboostAd();
    Frame();
    // From here on every frame also runs a game-over placement, including the frames that Report
    // steps. The trace is cleared before the first of them.
    runtime().CreateObject("Result Screen").AddComponent<Placer>();
    ClearTrace();
    Frame();
    EXPECT_EQ(AdCalls({{"network", "Chartboost"}, {"op", "show"}}).size(), 1u)
        << "the second slot took the show";
    EXPECT_EQ(AdCalls({{"network", "Facebook"}, {"op", "load"}}).size(), 1u)
        << "asked for a fresh ad, as after any show";
    const std::vector<std::string> errors = Logged(LogLevel::Error);
    // The single line has to say which call failed, which component made it and what the exception
    // said.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], ::testing::HasSubstr("Facebook interstitial show"));
    EXPECT_THAT(errors[0], ::testing::HasSubstr("AdsManager"));
    EXPECT_THAT(errors[0], ::testing::HasSubstr("the Facebook activity is gone"));

    // Each report makes an ad ready again, so the placement run every frame meets the throwing
    // show several times. The load count proves the repeats took place, and the error count must
    // stay at one.
    for (int i = 0; i < 3; ++i) {
        Report("Facebook", AdKind::interstitial, "loaded");
    }
    // A lower bound, with the load counted earlier included, since the trace was not cleared in
    // between.
    EXPECT_GE(AdCalls({{"network", "Facebook"}, {"op", "load"}}).size(), 3u);
    EXPECT_EQ(Logged(LogLevel::Error).size(), 1u);
}

}  // namespace
}  // namespace trainsim::ads_test
