// The sandbox networks: every call traced, loads answered by reports, autofill or nothing, and
// reports from any thread delivered on the main thread in the next frame.
#include <gmock/gmock.h>

#include <thread>

#include "tests/platform/adnetworks/AdNetworksTestKit.h"

namespace trainsim::adnetworks_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each case runs against a fresh service, and its trace is compared as a whole list, so a missing,
// extra or reordered line fails the case, as does an unexpected field. Ads() has already removed
// frame, time and type, which leaves the fields written below.
TEST_F(AdNetworksTest, EveryCallIsTracedWithItsNetworkKindOpAndSpot) {
    struct Case {
        const char* name;
        // Takes the service as a parameter because Make replaces it before each case; a reference
        // captured when the table is built would point at the old one.
        std::function<void(AdNetworks&)> call;
        Json traced;
        const char* refused = nullptr;  ///< a show of nothing loaded is turned down, and says why
        Json then = nullptr;            ///< a second line the call writes
    };
    // Makes a new ad on every use. Creating it must write no trace line of its own, since the
    // cases that use it expect the list to start with the load, show or destroy.
    const auto interstitial = [](AdNetworks& n) { return n.admob().CreateInterstitial("unit-1"); };
    const Case cases[] = {
        {"AdMob interstitial load",
         [&](AdNetworks& n) { interstitial(n)->LoadAd({}); },
         {{"network", "AdMob"}, {"kind", "interstitial"}, {"op", "load"}, {"personalised", false}}},
        {"AdMob interstitial show",
         [&](AdNetworks& n) { interstitial(n)->Show(); },
         {{"network", "AdMob"}, {"kind", "interstitial"}, {"op", "show"}},
         "not loaded"},
        {"AdMob interstitial destroy",
         [&](AdNetworks& n) { interstitial(n)->Destroy(); },
         {{"network", "AdMob"}, {"kind", "interstitial"}, {"op", "destroy"}}},
        {"AdMob rewarded load",
         [](AdNetworks& n) { n.admob().RewardBasedVideo()->LoadAd({false}, "unit-2"); },
         {{"network", "AdMob"}, {"kind", "rewarded"}, {"op", "load"}, {"personalised", true}}},
        {"AdMob banner hide",
         [](AdNetworks& n) {
             n.admob().CreateBanner("unit-3", AdSize::Banner(), AdPosition::Top)->Hide();
         },
         {{"network", "AdMob"}, {"kind", "banner"}, {"op", "hide"}}},
        {"VideoAds initialize",
         [](AdNetworks& n) { n.videoAds().Initialize("1234", true); },
         {{"network", "VideoAds"}, {"op", "initialize"}}},
        {"VideoAds show",
         [](AdNetworks& n) {
             // The content is built by hand, without Initialize or a loaded report, so the show
             // reaches a network with nothing ready. Two lines are expected: the show itself, then
             // the same fields with op "refused" and the reason "not ready".
             n.videoAds().Show({"rewardedVideo", true}, {});
         },
         {{"network", "VideoAds"},
          {"kind", "rewarded"},
          {"op", "show"},
          {"placement", "rewardedVideo"}},
         "not ready"},
        {"Facebook dispose",
         [](AdNetworks& n) { n.facebook().CreateRewardedVideo("fb-2")->Dispose(); },
         {{"network", "Facebook"}, {"kind", "rewarded"}, {"op", "dispose"}, {"placement", "fb-2"}}},
        {"AdColony configure",
         [](AdNetworks& n) {
             // One call, two lines: the configure, then the consent it passes on. The nullptr
             // after the traced line fills `refused`, so that the consent line lands in `then`.
             n.adColony().Configure("app", {}, {"z1", "z2"});
         },
         {{"network", "AdColony"}, {"op", "configure"}},
         nullptr,
         {{"network", "AdColony"}, {"op", "consent"}, {"personalised", false}}},
        {"AdColony request with pop-up options",
         [](AdNetworks& n) {
             // Passing options at all is what makes the request rewarded: both flags are false
             // here and the kind is still "rewarded", while the null pointer in the next case
             // gives "interstitial".
             const AdColonyAdOptions options{false, false};
             n.adColony().RequestInterstitialAd("z2", &options);
         },
         {{"network", "AdColony"}, {"kind", "rewarded"}, {"op", "load"}, {"zone", "z2"}}},
        {"AdColony request",
         [](AdNetworks& n) { n.adColony().RequestInterstitialAd("z1", nullptr); },
         {{"network", "AdColony"}, {"kind", "interstitial"}, {"op", "load"}, {"zone", "z1"}}},
        {"Chartboost start",
         [](AdNetworks& n) { n.chartboost().Start("id", "signature"); },
         {{"network", "Chartboost"}, {"op", "initialize"}}},
        {"Chartboost cache",
         [](AdNetworks& n) { n.chartboost().CacheRewardedVideo("Main Menu"); },
         {{"network", "Chartboost"},
          {"kind", "rewarded"},
          {"op", "cache"},
          {"location", "Main Menu"}}},
    };
    for (const Case& c : cases) {
        // Starts each case with an empty trace and no ads left from the case before; `networks`
        // points to the new service afterwards, so it is dereferenced only after this call.
        Make(nullptr);
        c.call(*networks);
        std::vector<Json> expected = {c.traced};
        if (c.refused != nullptr) {
            // The refusal repeats the fields of the show. For the AdMob interstitial that gives
            // network "AdMob", kind "interstitial", op "refused" and reason "not loaded".
            Json refused = c.traced;
            refused["op"] = "refused";
            refused["reason"] = c.refused;
            expected.push_back(refused);
        }
        // A case that leaves `then` out holds a JSON null, which means that no further line is
        // expected, not that a null line is.
        if (!c.then.is_null()) {
            expected.push_back(c.then);
        }
        EXPECT_EQ(Ads(), expected) << c.name;
    }
}

// A broken library, switched on by a test or ads-sandbox.json: each load and show of the
// network throws once traced, and leaves nothing waiting or on screen.
TEST_F(AdNetworksTest, ABrokenNetworkThrowsFromItsLoadsAndShowsOnly) {
    struct Case {
        const char* name;
        const char* network;
        // Which group of calls is made to throw. `run` has to make exactly one traced call, and it
        // must belong to this group, or the checks in the loop do not hold.
        SandboxCall call;
        std::function<void(AdNetworks&)> run;
    };
    // The load group is wider than LoadAd: VideoAds' Initialize, AdColony's request and
    // Chartboost's cache are expected to throw under SandboxCall::load too. None of the shows has
    // a loaded ad behind it, so the throw does not depend on one.
    const Case cases[] = {
        {"AdMob interstitial load", "AdMob", SandboxCall::load,
         [](AdNetworks& n) { n.admob().CreateInterstitial("u")->LoadAd({}); }},
        {"AdMob rewarded show", "AdMob", SandboxCall::show,
         [](AdNetworks& n) { n.admob().RewardBasedVideo()->Show(); }},
        {"AdMob banner load", "AdMob", SandboxCall::load,
         [](AdNetworks& n) {
             n.admob().CreateBanner("u", AdSize::Banner(), AdPosition::Top)->LoadAd({});
         }},
        {"VideoAds initialize", "VideoAds", SandboxCall::load,
         [](AdNetworks& n) { n.videoAds().Initialize("1234", true); }},
        {"VideoAds show", "VideoAds", SandboxCall::show,
         [](AdNetworks& n) {
             n.videoAds().Show({"video", true}, {});
         }},
        {"Facebook load", "Facebook", SandboxCall::load,
         [](AdNetworks& n) { n.facebook().CreateInterstitial("fb")->LoadAd(); }},
        {"Facebook show", "Facebook", SandboxCall::show,
         [](AdNetworks& n) { n.facebook().CreateRewardedVideo("fb")->Show(); }},
        {"AdColony request", "AdColony", SandboxCall::load,
         [](AdNetworks& n) { n.adColony().RequestInterstitialAd("z1", nullptr); }},
        {"Chartboost cache", "Chartboost", SandboxCall::load,
         [](AdNetworks& n) { n.chartboost().CacheInterstitial("Default"); }},
        {"Chartboost show", "Chartboost", SandboxCall::show,
         [](AdNetworks& n) { n.chartboost().ShowRewardedVideo("Default"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(nullptr);
        // Looked up after Make, since the sandbox belongs to the service just built. The result is
        // dereferenced unchecked, so the names in the table must be ones that Sandbox knows.
        SandboxNetwork& sandbox = *networks->Sandbox(c.network);
        sandbox.SetThrowing(c.call, true);
        EXPECT_THROW(c.run(*networks), std::runtime_error);
        // A count of one also fixes the order inside a show: the throw comes before the refusal,
        // which would have added a second line for an ad that is not loaded.
        EXPECT_EQ(Ads().size(), 1u) << "the call is traced before it throws";
        // Summed over the three kinds, so a case need not say which kind it loads. A load left in
        // the queue after its throw would take the next loaded report meant for another ad.
        EXPECT_EQ(sandbox.WaitingLoads(AdKind::interstitial) +
                      sandbox.WaitingLoads(AdKind::rewarded) + sandbox.WaitingLoads(AdKind::banner),
                  0u);
        EXPECT_FALSE(sandbox.Showing());

        // Loads still work while only shows throw, and the other way round.
        sandbox.SetThrowing(c.call, false);
        // Swaps the fault to the other group on the same service. For "Facebook load", shows now
        // throw and the load must go through; for "Facebook show", loads throw and the show may be
        // refused but must not throw.
        sandbox.SetThrowing(c.call == SandboxCall::load ? SandboxCall::show : SandboxCall::load,
                            true);
        EXPECT_NO_THROW(c.run(*networks));
    }
}

TEST_F(AdNetworksTest, ABrokenNetworkCanComeFromTheSandboxFile) {
    // Reads as {"Facebook": {"throws": ["show"]}}: the faults are listed by name under the network
    // they belong to.
    const Json config = {{"Facebook", {{"throws", {"show"}}}}};
    Make(&config);
    EXPECT_TRUE(networks->sandboxFacebook().Throwing(SandboxCall::show));
    EXPECT_FALSE(networks->sandboxFacebook().Throwing(SandboxCall::load));
    // The setting stays with its network; AdMob is not named in the file and keeps working.
    EXPECT_FALSE(networks->sandboxAdMob().Throwing(SandboxCall::show));
    EXPECT_NO_THROW(networks->facebook().CreateInterstitial("fb")->LoadAd());
    // This is a new ad that was never loaded, so the exception comes from the switch and not from
    // the state of the ad.
    EXPECT_THROW(networks->facebook().CreateInterstitial("fb")->Show(), std::runtime_error);
}

// Waiting loads of one network and kind are answered last in, first out. Both ads share the unit
// "u", so only the order of their loads tells them apart: the first report goes to `newer`, the
// second to `older`, and the third finds no load left.
TEST_F(AdNetworksTest, ALoadedReportAnswersTheLatestWaitingLoad) {
    const Ref<AdMobInterstitial> older = networks->admob().CreateInterstitial("u");
    const Ref<AdMobInterstitial> newer = networks->admob().CreateInterstitial("u");
    older->LoadAd({});
    newer->LoadAd({});
    Report("AdMob", AdKind::interstitial, "loaded");
    EXPECT_TRUE(newer->IsLoaded());
    EXPECT_FALSE(older->IsLoaded());
    Report("AdMob", AdKind::interstitial, "loaded");
    EXPECT_TRUE(older->IsLoaded());
    // Drops the lines of the loads and the first two reports, so that the list below holds just
    // what the third report writes.
    trace.clear();
    Report("AdMob", AdKind::interstitial, "loaded");
    EXPECT_THAT(Ads(), ElementsAre(Json({{"network", "AdMob"},
                                         {"kind", "interstitial"},
                                         {"event", "loaded"},
                                         {"ignored", true},
                                         {"reason", "nothing listens for it"}})))
        << "nothing waits for it";
    // `newer` has been loaded since the first report. Showing it uses that load up within the
    // call, with no frame in between.
    newer->Show();
    EXPECT_FALSE(newer->IsLoaded()) << "an interstitial is shown once";
}

TEST_F(AdNetworksTest, AutofillAnswersWaitingAndLaterLoadsInTheNextFrame) {
    Ref<AdMobBannerView> banner =
        networks->admob().CreateBanner("u", AdSize::Banner(), AdPosition::Bottom);
    int loaded = 0;
    banner->OnAdLoaded.AddListener([&loaded](AdMobBannerView&) { ++loaded; });
    // Loaded before autofill is switched on, so that this load is already waiting when the switch
    // takes effect.
    banner->LoadAd({});
    networks->SetAutofill("AdMob", AdKind::banner, true);
    Frame();  // switched on; the waiting load is answered in the frame after
    EXPECT_EQ(loaded, 0);
    Frame();
    EXPECT_EQ(loaded, 1);
    // With autofill already on, this load needs one frame instead of two. The count goes 0, 1 over
    // the first two frames and reaches 2 in the third.
    banner->LoadAd({});
    EXPECT_EQ(loaded, 1) << "never within the call";
    Frame();
    EXPECT_EQ(loaded, 2);
    // An answered load must also leave the queue, or a later loaded report would be matched to it
    // again.
    EXPECT_EQ(networks->sandboxAdMob().WaitingLoads(AdKind::banner), 0u);
    EXPECT_EQ(networks->sandboxAdMob().WaitingLoads(AdKind::interstitial), 0u);
}

TEST_F(AdNetworksTest, ReportsFromAnotherThreadAreDeliveredOnTheMainThreadNextFrame) {
    Ref<AdMobRewardBasedVideo> video = networks->admob().RewardBasedVideo();
    std::vector<std::thread::id> deliveredOn;
    // Stores the thread of each delivery rather than a count, so one list shows both how many
    // reports arrived and where they were handled.
    video->OnAdRewarded.AddListener([&deliveredOn](AdMobRewardBasedVideo&, const AdMobReward&) {
        deliveredOn.push_back(std::this_thread::get_id());
    });
    std::thread sdk([this] {
        for (int i = 0; i < 4; ++i) {
            networks->Report("AdMob", SandboxReport{AdKind::rewarded, "reward", {}, {}});
        }
    });
    // Joining first means that all four reports have been sent before the check and the frame
    // below. The list is still empty because sending a report does not call listeners; a frame
    // does.
    sdk.join();
    EXPECT_THAT(deliveredOn, IsEmpty());
    // A single frame has to deliver the whole backlog of four, not one report per frame.
    Frame();
    EXPECT_THAT(deliveredOn, ElementsAre(std::this_thread::get_id(), std::this_thread::get_id(),
                                         std::this_thread::get_id(), std::this_thread::get_id()));
}

TEST_F(AdNetworksTest, FacebookReportsAfterAShowGoToTheAdShownAndDisposedAdsGoAtFrameEnd) {
    FacebookAdsClient& facebook = networks->facebook();
    Ref<FacebookRewardedVideoAd> shown = facebook.CreateRewardedVideo("fb");
    int closedShown = 0;
    int closedNewer = 0;
    // The close event carries no argument that names its ad, so each ad gets a counter of its own.
    shown->RewardedVideoAdDidClose.AddListener([&closedShown] { ++closedShown; });
    shown->LoadAd();
    Report("Facebook", AdKind::rewarded, "loaded");
    EXPECT_TRUE(shown->Show());
    // Created and loaded while the first ad is on screen. This makes it the most recent ad, and a
    // close sent simply to the latest one would be counted in `closedNewer`.
    Ref<FacebookRewardedVideoAd> newer = facebook.CreateRewardedVideo("fb");
    newer->RewardedVideoAdDidClose.AddListener([&closedNewer] { ++closedNewer; });
    newer->LoadAd();
    // The refused show must not make `newer` the ad being shown, or the close that follows would
    // go to it.
    EXPECT_FALSE(newer->Show()) << "not loaded yet";
    Report("Facebook", AdKind::rewarded, "closed");
    EXPECT_EQ(closedShown, 1);
    EXPECT_EQ(closedNewer, 0);
    shown->Dispose();
    EXPECT_TRUE(shown) << "still there until the frame ends";
    Frame();
    // Holding a Ref does not keep a disposed ad alive: the Ref turns false once the frame has
    // ended. `newer` was not disposed and is the one live ad counted below.
    EXPECT_FALSE(shown);
    EXPECT_EQ(networks->sandboxFacebook().LiveAds(AdKind::rewarded), 1u);
}

TEST_F(AdNetworksTest, AVideoAdsShowResultGoesToTheLastCallbackOfItsKind) {
    VideoAdsClient& videoAds = networks->videoAds();
    videoAds.Initialize("1", false);
    EXPECT_FALSE(videoAds.IsReady("rewardedVideo"));
    // VideoAds has no load call for a placement here: after Initialize, a loaded report for the
    // kind is what makes its placement ready.
    Report("VideoAds", AdKind::rewarded, "loaded");
    EXPECT_TRUE(videoAds.IsReady("rewardedVideo"));
    EXPECT_FALSE(videoAds.IsReady("video")) << "a placement of the other kind";
    std::vector<ShowResult> first;
    std::vector<ShowResult> second;
    // The content is dereferenced directly, which relies on the placement being ready, as checked
    // just above.
    videoAds.Show(*videoAds.GetPlacementContent("rewardedVideo"),
                  [&first](ShowResult r) { first.push_back(r); });
    EXPECT_FALSE(videoAds.IsReady("rewardedVideo")) << "shown, and not refilled yet";
    // The spent content again: refused, so its callback never hears the first show's result.
    videoAds.Show({"rewardedVideo", true}, [&second](ShowResult r) { second.push_back(r); });
    EXPECT_EQ(Ads().back()["op"], "refused");
    Report("VideoAds", AdKind::rewarded, "skipped");
    // The rewarded result before it has already been handed out. This one is of the other kind, so
    // it reaches neither callback and is traced as ignored.
    Report("VideoAds", AdKind::interstitial, "finished");  // no interstitial show waits
    EXPECT_THAT(first, ElementsAre(ShowResult::Skipped));
    EXPECT_THAT(second, IsEmpty());
    EXPECT_EQ(Ads().back()["ignored"], true);
    // Fills the placement again after the first show spent it; without this the next show would be
    // refused like the one above.
    Report("VideoAds", AdKind::rewarded, "loaded");
    videoAds.Show(*videoAds.GetPlacementContent("rewardedVideo"),
                  [&second](ShowResult r) { second.push_back(r); });
    Report("VideoAds", AdKind::rewarded, "finished");
    EXPECT_THAT(second, ElementsAre(ShowResult::Finished)) << "the next show's callback";
}

// A real network shows an ad once: every sandbox turns a second show of one ad down, and says
// so in the trace, and nothing goes on screen.
TEST_F(AdNetworksTest, EverySandboxRefusesASecondShowOfOneAd) {
    struct Case {
        const char* network;
        AdKind kind;
        std::function<void(AdNetworks&)> loadAndShow;  ///< loads, answered "loaded", shows
        std::function<void(AdNetworks&)> showAgain;
    };
    // Kept outside the lambdas so that `showAgain` works on the very ad that `loadAndShow` put on
    // screen; a newly created ad would be refused just for not being loaded.
    Ref<AdMobInterstitial> admob;
    Ref<FacebookRewardedVideoAd> facebook;
    Ref<AdColonyInterstitial> adColony;
    const Case cases[] = {
        {"AdMob", AdKind::interstitial,
         [&](AdNetworks& n) {
             admob = n.admob().CreateInterstitial("u");
             admob->LoadAd({});
             Report("AdMob", AdKind::interstitial, "loaded");
             admob->Show();
         },
         [&](AdNetworks&) { admob->Show(); }},
        {"AdMob", AdKind::rewarded,
         [&](AdNetworks& n) {
             // The rewarded video is fetched anew for each step and its loaded state carries over,
             // so no Ref is needed for it in this case.
             n.admob().RewardBasedVideo()->LoadAd({}, "u");
             Report("AdMob", AdKind::rewarded, "loaded");
             n.admob().RewardBasedVideo()->Show();
         },
         [&](AdNetworks& n) { n.admob().RewardBasedVideo()->Show(); }},
        {"VideoAds", AdKind::rewarded,
         [&](AdNetworks& n) {
             n.videoAds().Initialize("1", false);
             Report("VideoAds", AdKind::rewarded, "loaded");
             n.videoAds().Show(*n.videoAds().GetPlacementContent("rewardedVideo"), {});
         },
         [&](AdNetworks& n) {
             // Content made by hand still reaches Show after the placement is spent, so the
             // refusal has to come from Show itself.
             n.videoAds().Show({"rewardedVideo", true}, {});
         }},
        {"Facebook", AdKind::rewarded,
         [&](AdNetworks& n) {
             facebook = n.facebook().CreateRewardedVideo("fb");
             facebook->LoadAd();
             Report("Facebook", AdKind::rewarded, "loaded");
             facebook->Show();
         },
         [&](AdNetworks&) { facebook->Show(); }},
        {"AdColony", AdKind::rewarded,
         [&](AdNetworks& n) {
             // AdColony hands its ad over through this event and not as a return value, so the
             // listener must be in place before the loaded report; ShowAd dereferences the Ref it
             // stores.
             n.adColony().OnRequestInterstitial.AddListener(
                 [&](Ref<AdColonyInterstitial> ad) { adColony = ad; });
             const AdColonyAdOptions options{false, false};
             n.adColony().RequestInterstitialAd("z", &options);
             Report("AdColony", AdKind::rewarded, "loaded");
             n.adColony().ShowAd(*adColony);
         },
         [&](AdNetworks& n) { n.adColony().ShowAd(*adColony); }},
        {"Chartboost", AdKind::rewarded,
         [&](AdNetworks& n) {
             n.chartboost().CacheRewardedVideo("Default");
             // Names the same location as the cache and show calls, since Chartboost keeps its ads
             // by location.
             Report("Chartboost", AdKind::rewarded, "loaded", "Default");
             n.chartboost().ShowRewardedVideo("Default");
         },
         [&](AdNetworks& n) { n.chartboost().ShowRewardedVideo("Default"); }},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.network) + " " + std::string(AdKindName(c.kind));
        Make(nullptr);
        c.loadAndShow(*networks);
        // Without a first show that worked, the refusal below would prove nothing. As an ASSERT it
        // ends the whole test, so later cases are not run either.
        ASSERT_TRUE(networks->Showing()) << name << ": the first show is on screen";
        // The ad must be off screen before the second show, or that could be refused merely
        // because one is up. VideoAds ends its show with a result, "finished"; the other networks
        // end theirs with "closed".
        Report(c.network, c.kind,
               c.kind == AdKind::rewarded && std::string(c.network) == "VideoAds" ? "finished"
                                                                                  : "closed");
        ASSERT_FALSE(networks->Showing()) << name;
        // Leaves only the second show's lines, so the last one cannot be a leftover from loading
        // or closing.
        trace.clear();
        c.showAgain(*networks);
        EXPECT_FALSE(networks->Showing()) << name;
        // Guards the back() calls below, which are undefined on an empty vector.
        ASSERT_FALSE(Ads().empty()) << name;
        EXPECT_EQ(Ads().back()["op"], "refused") << name;
        EXPECT_EQ(Ads().back()["network"], c.network) << name;
    }
}

TEST_F(AdNetworksTest, AnAdOnScreenStaysUntilAReportClosesIt) {
    Ref<AdMobInterstitial> ad = networks->admob().CreateInterstitial("u");
    ad->LoadAd({});
    Report("AdMob", AdKind::interstitial, "loaded");
    EXPECT_FALSE(networks->Showing());
    ad->Show();
    // An ASSERT because the next two lines dereference the result, which is empty when nothing is
    // on screen.
    ASSERT_TRUE(networks->Showing());
    EXPECT_EQ(networks->Showing()->network, "AdMob");
    EXPECT_EQ(networks->Showing()->kind, AdKind::interstitial);
    // Has the right kind but the wrong network, so both must match for a close to take the ad
    // down.
    Report("Chartboost", AdKind::interstitial, "closed");
    EXPECT_TRUE(networks->Showing()) << "another network's close";
    Report("AdMob", AdKind::interstitial, "closed");
    EXPECT_FALSE(networks->Showing());
}

TEST_F(AdNetworksTest, ChartboostCachesPerLocationAndAShowUsesTheCachedAd) {
    ChartboostClient& chartboost = networks->chartboost();
    chartboost.CacheInterstitial("Default");
    chartboost.CacheInterstitial("Main Menu");
    // The last argument picks the location. Both caches are waiting, and just "Default" may become
    // ready.
    Report("Chartboost", AdKind::interstitial, "loaded", "Default");
    EXPECT_TRUE(chartboost.HasInterstitial("Default"));
    EXPECT_FALSE(chartboost.HasInterstitial("Main Menu"));
    // Locations are kept apart by kind as well: an interstitial cached under "Default" does not
    // count as a rewarded video there.
    EXPECT_FALSE(chartboost.HasRewardedVideo("Default"));
    chartboost.ShowInterstitial("Default");
    // Checked with no frame after the show: the cached ad is spent within the call, and the
    // location needs a new cache.
    EXPECT_FALSE(chartboost.HasInterstitial("Default"));
}

TEST_F(AdNetworksTest, AdColonyDeliversAnAdPerRequestAndReportsRewardsWithTheirFlag) {
    AdColonyClient& adColony = networks->adColony();
    std::vector<std::string> delivered;
    std::vector<std::string> expiring;
    std::vector<std::pair<std::string, bool>> rewards;
    adColony.OnRequestInterstitial.AddListener(
        [&delivered](Ref<AdColonyInterstitial> ad) { delivered.push_back(ad->ZoneId()); });
    adColony.OnExpiring.AddListener(
        [&expiring](Ref<AdColonyInterstitial> ad) { expiring.push_back(ad->ZoneId()); });
    adColony.OnRewardGranted.AddListener(
        [&rewards](const std::string& zone, bool success, const std::string&, std::int32_t) {
            rewards.emplace_back(zone, success);
        });
    const AdColonyAdOptions options{false, false};
    // Requested video first, but the reports below answer the reward zone first. The delivered
    // order "vz-reward", "vz-video" therefore follows the reports, each matched to a request by
    // its kind.
    adColony.RequestInterstitialAd("vz-video", nullptr);
    adColony.RequestInterstitialAd("vz-reward", &options);
    Report("AdColony", AdKind::rewarded, "loaded");
    Report("AdColony", AdKind::interstitial, "loaded");
    // Gives no zone, so it falls to the rewarded ad delivered above, "vz-reward".
    Report("AdColony", AdKind::rewarded, "expiring");
    // The zone is again left out and filled in as "vz-reward", while the success flag comes from
    // the details.
    Report("AdColony", AdKind::rewarded, "reward", {}, {{"success", false}});
    // A zone given in the report is used as it stands, even though "vz-other" was never requested.
    // With no details, success counts as true.
    Report("AdColony", AdKind::rewarded, "reward", "vz-other");
    EXPECT_THAT(delivered, ElementsAre("vz-reward", "vz-video"));
    EXPECT_THAT(expiring, ElementsAre("vz-reward"));
    EXPECT_THAT(rewards, ElementsAre(std::pair<std::string, bool>{"vz-reward", false},
                                     std::pair<std::string, bool>{"vz-other", true}));
}

TEST_F(AdNetworksTest, SimulatedLoadsAnswerAfterTheirLatencyAsTheFillRateSays) {
    struct Case {
        double fillRate;
        bool loaded;
    };
    // The two ends of the fill rate make the outcome certain: 1.0 fills every load and 0.0 none,
    // so the test does not depend on chance.
    for (const Case c : {Case{1.0, true}, Case{0.0, false}}) {
        const Json config = {
            {"simulate", true},
            {"AdMob",
             {{"fillRate", c.fillRate}, {"latency", 0.5}, {"failure", "Sandbox says no"}}}};
        // Has to come before the banner is created, since it replaces the service that the banner
        // would belong to.
        Make(&config);
        Ref<AdMobBannerView> banner =
            networks->admob().CreateBanner("u", AdSize::Banner(), AdPosition::Bottom);
        std::vector<std::string> answers;
        banner->OnAdLoaded.AddListener(
            [&answers](AdMobBannerView&) { answers.push_back("loaded"); });
        banner->OnAdFailedToLoad.AddListener(
            [&answers](AdMobBannerView&, const std::string& error) { answers.push_back(error); });
        banner->LoadAd({});
        // The latency of 0.5 s is 30 frames at 60 a second; 29 frames make about 0.483 s, so no
        // answer may have come yet.
        for (int frame = 0; frame < 29; ++frame) {  // to 29/60 s
            Frame();
        }
        EXPECT_THAT(answers, IsEmpty()) << "before its latency";
        Frame();  // 30/60 s: the latency is over
        // One more frame to spare: the check accepts an answer in frame 30 or 31, but exactly one.
        // At fill rate 0.0 it must be the failure text from the config.
        Frame();
        EXPECT_THAT(answers, ElementsAre(c.loaded ? "loaded" : "Sandbox says no"));
    }
}

}  // namespace
}  // namespace trainsim::adnetworks_test

namespace trainsim::adnetworks_test {
namespace {

// As on a phone, a full-screen ad suspends the game: frames run, but no game time passes until
// the ad closes; a banner holds nothing.
TEST_F(AdNetworksTest, AFullScreenAdHoldsTheGameUntilItCloses) {
    Ref<AdMobInterstitial> ad = networks->admob().CreateInterstitial("u");
    ad->LoadAd({});
    Report("AdMob", AdKind::interstitial, "loaded");
    ad->Show();
    // The hold is checked after a frame has run with the ad up, and the game time is noted after
    // that, so the value compared later is already the held one.
    Frame();
    ASSERT_TRUE(runtime->Held());
    const double shownAt = runtime->time().time();
    for (int i = 0; i < 300; ++i) {
        Frame();
    }
    // An exact comparison of doubles is right here, because a held game adds nothing at all to its
    // time over the 300 frames.
    EXPECT_EQ(runtime->time().time(), shownAt) << "5 s with the ad up: no game time";
    EXPECT_GT(runtime->time().unscaledDeltaTime(), 0.0f) << "real time still passes";
    // Report runs a frame of its own, which delivers the close and ends the hold; the Frame after
    // it is the one that must move game time on.
    Report("AdMob", AdKind::interstitial, "closed");
    EXPECT_FALSE(runtime->Held());
    Frame();
    EXPECT_GT(runtime->time().time(), shownAt) << "the game goes on after the close";
}

TEST_F(AdNetworksTest, AutocloseEndsAShowInItsOwnFrameWithoutAReward) {
    networks->SetAutoclose("AdMob", AdKind::rewarded, true);
    // Runs before the ad is loaded or shown, so that the setting is in place and the one frame
    // after Show is all the autoclose gets.
    Frame();
    int rewards = 0;
    Ref<AdMobRewardBasedVideo> video = networks->admob().RewardBasedVideo();
    video->OnAdRewarded.AddListener([&](AdMobRewardBasedVideo&, const AdMobReward&) { ++rewards; });
    video->LoadAd({}, "u");
    Report("AdMob", AdKind::rewarded, "loaded");
    video->Show();
    ASSERT_TRUE(networks->Showing());
    // No closed report is sent: this frame alone must take the ad down and release the game as
    // well.
    Frame();
    EXPECT_FALSE(networks->Showing());
    EXPECT_FALSE(runtime->Held());
    // Autoclose stands for a viewer who leaves early, so the reward event must not fire along with
    // the close.
    EXPECT_EQ(rewards, 0);
}

}  // namespace
}  // namespace trainsim::adnetworks_test
