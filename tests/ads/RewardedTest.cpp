// Rewarded videos: the walk over the rewarded list, the dialog when no network has one, and one
// raising of the reward event for every reward a network reports.
#include <gmock/gmock.h>

#include <atomic>
#include <thread>

#include "tests/ads/AdsTestKit.h"

namespace trainsim::ads_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Slot = RewardedAds::AdPriority;

// Fills the slots in the order the walk tries them, so a test can pin a network to one place. A
// RewardedAds{} left as constructed has VideoAds in all five.
RewardedAds List(Slot a, Slot b, Slot c, Slot d, Slot e) {
    RewardedAds list;
    list.FirstPriority = a;
    list.SecondPriority = b;
    list.ThirdPriority = c;
    list.ForuthPriority = d;
    list.FifthPriority = e;
    return list;
}

// Adds a subscriber to the reward event, so `rewards` counts how often the manager raised it. A
// test that calls SetUp() again resets the statics first, to get a new manager in place of one
// turned away as the second.
class RewardedTest : public AdsTest {
protected:
    void SetUp() override {
        Start();
        dialogs().Press("Ok");
        CountRewards();
        ClearTrace();
    }
};

TEST_F(RewardedTest, OfflineATapShowsNoDialogAndPaysNothing) {
    // Everything is loaded before the connection goes, so being offline is the one thing left that
    // can stop the show. The "finished" report below then belongs to no show and pays nothing.
    FillEverything();
    ClearTrace();
    runtime().application().internetReachable = false;
    manager->ShowRewardedAd();
    Report("VideoAds", AdKind::rewarded, "finished");
    EXPECT_THAT(AdCalls(), IsEmpty());
    EXPECT_FALSE(dialogs().IsOpen());
    EXPECT_EQ(rewards, 0);
}

// Counts what the manager asks VideoAds, and has nothing to show.
class EmptyVideoAds : public VideoAdsClient {
public:
    void Initialize(const std::string&, bool) override {}
    bool IsReady(const std::string&) const override { return false; }
    // The optional is filled but its content carries false, so the walk has to look inside the
    // content; a filled optional alone does not mean there is a video.
    std::optional<PlacementContent> GetPlacementContent(const std::string& placement) override {
        ++asked;
        return PlacementContent{placement, false};
    }
    void Show(const PlacementContent&, std::function<void(ShowResult)>) override { ++shown; }
    int asked = 0;
    int shown = 0;
};

TEST_F(RewardedTest, NoNetworkReadyOpensTheNotAvailableDialog) {
    auto videoAds = std::make_unique<EmptyVideoAds>();
    // Taken before the move, because Replace() receives the pointer. The reference stays good as
    // long as the networks hold this client, which here is to the end of the test.
    EmptyVideoAds& spy = *videoAds;
    networks().Replace(std::move(videoAds));
    manager->rewardedAds = RewardedAds{};  // every slot VideoAds
    manager->ShowRewardedAd();
    // Five slots naming the same network give five questions: the walk does not skip a network it
    // has already tried.
    EXPECT_EQ(spy.asked, 5);
    EXPECT_EQ(spy.shown, 0);
    EXPECT_THAT(AdCalls(), IsEmpty()) << "no network is asked to load";
    const std::vector<Json> shown = Traced("dialog");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]["title"], "Ad not available");
    EXPECT_EQ(shown[0]["message"], "Sorry rewarded ad not available, please try again later.");
    EXPECT_EQ(shown[0]["buttons"], Json({"Ok"}));
}

TEST_F(RewardedTest, TheNotAvailableDialogsAnswersOnlyWriteTheirLines) {
    struct Case {
        bool press;
        const char* line;
    };
    for (const Case c : {Case{true, "QX Ads SDK Logs: Rewarded ad not available"},
                         Case{false, "dismiss listener"}}) {
        // Nothing has been loaded, so the tap opens the dialog in both rounds. Clearing the trace
        // afterwards leaves what the answer alone does: one line, with no new load and no reward.
        manager->ShowRewardedAd();
        ClearTrace();
        ASSERT_TRUE(c.press ? dialogs().Press("Ok") : dialogs().Dismiss());
        EXPECT_THAT(Logged(LogLevel::Info), ElementsAre(c.line));
        EXPECT_THAT(AdCalls(), IsEmpty());
        EXPECT_EQ(rewards, 0);
    }
}

TEST_F(RewardedTest, EveryNetworkTriedButVideoAdsIsAskedForANewAdOnce) {
    manager->rewardedAds =
        List(Slot::VideoAds, Slot::AdColony, Slot::Chartboost, Slot::Facebook, Slot::Admob);
    // The start's loads all fail: nothing is out.
    for (const char* network : {"AdMob", "Facebook", "AdColony", "Chartboost"}) {
        SandboxNetwork& sandbox = *networks().Sandbox(network);
        // One "failed" report answers one waiting load, and Chartboost has several out, one for
        // each location cached at the start. The loop ends because a failure is not answered with
        // a new load at once; a manager that retried immediately would keep it running.
        while (sandbox.WaitingLoads(AdKind::rewarded) > 0) {
            sandbox.Deliver({AdKind::rewarded, "failed", {}, Json::object()});
        }
    }
    // Drops the loads of the start, so the counts below come from the two taps.
    ClearTrace();
    manager->ShowRewardedAd();
    // The first tap's dialog is closed here, so the IsOpen() check at the end speaks for the
    // second tap.
    ASSERT_TRUE(dialogs().Dismiss());
    manager->ShowRewardedAd();  // a second tap while those loads are out asks nothing more
    EXPECT_THAT(AdCalls({{"network", "VideoAds"}}), IsEmpty());
    EXPECT_EQ(AdCalls({{"network", "AdColony"}, {"op", "load"}}).size(), 1u);
    // Two because Chartboost is tried at two locations, Default and then Main Menu, and is asked
    // to cache at both. The other networks load one rewarded ad at a time.
    EXPECT_EQ(AdCalls({{"network", "Chartboost"}, {"op", "cache"}}).size(), 2u);
    EXPECT_EQ(AdCalls({{"network", "Facebook"}, {"op", "load"}}).size(), 1u);
    EXPECT_EQ(AdCalls({{"network", "AdMob"}, {"op", "load"}}).size(), 1u);
    EXPECT_TRUE(dialogs().IsOpen());
}

TEST_F(RewardedTest, TheFourthSlotIsReadFromItsOwnField) {
    // AdColony stands in the fourth slot alone and is the one network with a video, so a success
    // logged as "4th" can come from no other field.
    manager->rewardedAds =
        List(Slot::VideoAds, Slot::VideoAds, Slot::VideoAds, Slot::AdColony, Slot::VideoAds);
    Report("AdColony", AdKind::rewarded, "loaded");
    ClearTrace();
    manager->ShowRewardedAd();
    EXPECT_TRUE(LoggedLine("QX AD Stuff : 4th Rewarded Priority Ad on Element was sucessfull"));
    EXPECT_FALSE(dialogs().IsOpen());
}

// Pairs a network with one report and the reward it should bring. Facebook pays on "closed" and
// not on the server's validation, while AdColony pays on "reward" unless the report says success
// is false.
TEST_F(RewardedTest, EachRewardReportRaisesTheEventOnce) {
    struct Case {
        const char* name;
        RewardedAds list;
        const char* network;
        const char* event;
        Json details;
        int rewards;
    };
    // Puts one network in all five slots, so the show cannot come from another network that
    // FillEverything() has also loaded.
    const auto only = [](Slot slot) { return List(slot, slot, slot, slot, slot); };
    const Case cases[] = {
        {"VideoAds finished", only(Slot::VideoAds), "VideoAds", "finished", {}, 1},
        {"VideoAds skipped", only(Slot::VideoAds), "VideoAds", "skipped", {}, 0},
        {"VideoAds failed", only(Slot::VideoAds), "VideoAds", "failed", {}, 0},
        {"AdMob reward", only(Slot::Admob), "AdMob", "reward", {}, 1},
        {"AdMob closed", only(Slot::Admob), "AdMob", "closed", {}, 0},
        {"AdColony reward", only(Slot::AdColony), "AdColony", "reward", {}, 1},
        {"AdColony reward not granted",
         only(Slot::AdColony),
         "AdColony",
         "reward",
         {{"success", false}},
         0},
        {"Facebook closed", only(Slot::Facebook), "Facebook", "closed", {}, 1},
        {"Facebook validated", only(Slot::Facebook), "Facebook", "reward", {}, 0},
        {"Chartboost reward", only(Slot::Chartboost), "Chartboost", "reward", {}, 1},
        {"Chartboost closed", only(Slot::Chartboost), "Chartboost", "closed", {}, 0},
    };
    for (const Case& c : cases) {
        // A new manager for each case, so neither a show nor a loaded ad is carried over from the
        // case before.
        AdsManager::ResetStatics();
        SetUp();
        FillEverything();
        manager->rewardedAds = c.list;
        // Zeroed because the cases share one counter; without it the expected 0 or 1 would be a
        // running sum.
        rewards = 0;
        manager->ShowRewardedAd();
        ASSERT_FALSE(dialogs().IsOpen()) << c.name << ": the video was shown";
        // A case written with {} for its details holds a null Json, which is replaced by an empty
        // object before it is reported.
        Report(c.network, AdKind::rewarded, c.event,
               c.details.is_null() ? Json::object() : c.details);
        EXPECT_EQ(rewards, c.rewards) << c.name;
    }
}

TEST_F(RewardedTest, VideoAdsFinishingWhileOfflinePaysNothing) {
    Autofill("VideoAds", AdKind::rewarded);
    manager->rewardedAds = RewardedAds{};
    manager->ShowRewardedAd();
    runtime().application().internetReachable = false;
    // The offline result neither pays nor uses up the show: the same report pays 1 below, once the
    // connection is back, without a second ShowRewardedAd().
    Report("VideoAds", AdKind::rewarded, "finished");
    EXPECT_EQ(rewards, 0);
    EXPECT_FALSE(LoggedLine("The ad was successfully shown."));
    runtime().application().internetReachable = true;
    Report("VideoAds", AdKind::rewarded, "finished");
    EXPECT_EQ(rewards, 1);
    // A failure reported after the payment takes nothing back. It writes the error line, which is
    // also the single error of the whole test.
    Report("VideoAds", AdKind::rewarded, "failed");
    EXPECT_THAT(Logged(LogLevel::Error), ElementsAre("The ad failed to be shown."));
}

TEST_F(RewardedTest, ManyAdmobRequestsLeaveOneRewardHandler) {
    for (int i = 0; i < 6; ++i) {
        // No video is loaded yet, so none of the six calls can show one. A handler added with each
        // request would push the listener count above 1.
        manager->ShowAdmobRewardedAd();
    }
    EXPECT_EQ(manager->RewardBasedVideo->OnAdRewarded.ListenerCount(), 1u);
    Report("AdMob", AdKind::rewarded, "loaded");
    ASSERT_TRUE(manager->ShowAdmobRewardedAd());
    Report("AdMob", AdKind::rewarded, "reward");
    EXPECT_EQ(rewards, 1);
}

TEST_F(RewardedTest, AFacebookVideoClosedEarlyPaysOnceAndOnlyTheClosedAdIsDisposed) {
    Report("Facebook", AdKind::rewarded, "loaded");
    // A Ref held by the test does not keep the ad alive: it tests false once the ad is disposed
    // of. That is how the checks below tell which of the two ads is gone.
    const Ref<FacebookRewardedVideoAd> shown = manager->FacebookRewardedVideoAd;
    ASSERT_TRUE(manager->ShowFacebookRewardedVideoAd());
    // Showing an ad puts a fresh one in the manager's field and starts loading it, so by the time
    // the first closes the field already names its successor.
    const Ref<FacebookRewardedVideoAd> next = manager->FacebookRewardedVideoAd;
    ASSERT_FALSE(next == shown);
    EXPECT_FALSE(manager->ShowFacebookRewardedVideoAd()) << "the next one has not loaded yet";
    ClearTrace();
    Report("Facebook", AdKind::rewarded, "closed");
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(manager->CloseFacebookRewardedAd);
    EXPECT_TRUE(LoggedLine("Rewarded video ad did close."));
    EXPECT_EQ(AdCalls({{"op", "dispose"}}).size(), 1u);
    EXPECT_FALSE(shown) << "the closed ad is gone at the end of the frame";
    EXPECT_TRUE(manager->FacebookRewardedVideoAd) << "the newest one keeps loading";
    // The one load out is the successor's. Neither the refused show above nor the close may start
    // a second.
    EXPECT_EQ(networks().sandboxFacebook().WaitingLoads(AdKind::rewarded), 1u)
        << "one load out at a time";
}

TEST_F(RewardedTest, AFacebookCloseForAnAdNeverShownPaysNothingAndLeavesItLoaded) {
    Report("Facebook", AdKind::rewarded, "loaded");
    const Ref<FacebookRewardedVideoAd> loaded = manager->FacebookRewardedVideoAd;
    // The ad is loaded but was not shown, so the close belongs to no show: it is traced as
    // ignored, the closed flag stays false and the ad is kept.
    Report("Facebook", AdKind::rewarded, "closed");
    EXPECT_EQ(rewards, 0);
    EXPECT_TRUE(loaded) << "not disposed of";
    EXPECT_FALSE(manager->CloseFacebookRewardedAd);
    EXPECT_EQ(
        AdCalls({{"network", "Facebook"}, {"op", "ignored"}, {"reason", "no show started"}}).size(),
        1u);
    EXPECT_TRUE(manager->ShowFacebookRewardedVideoAd()) << "still loaded, so it shows";
}

// After a close the manager holds the next ad; a second close of the first must leave it be.
TEST_F(RewardedTest, ASecondFacebookCloseNeitherPaysNorDisposesOfTheReplacement) {
    Report("Facebook", AdKind::rewarded, "loaded");
    ASSERT_TRUE(manager->ShowFacebookRewardedVideoAd());
    Report("Facebook", AdKind::rewarded, "closed");
    ASSERT_EQ(rewards, 1);
    const Ref<FacebookRewardedVideoAd> replacement = manager->FacebookRewardedVideoAd;
    // This load is the replacement's, asked for when the first ad was shown. Loaded but not yet
    // shown is the state in which a stray close could destroy an ad still to be used.
    Report("Facebook", AdKind::rewarded, "loaded");
    ClearTrace();
    Report("Facebook", AdKind::rewarded, "closed");
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(replacement);
    EXPECT_THAT(AdCalls({{"op", "dispose"}}), IsEmpty());
    EXPECT_EQ(AdCalls({{"network", "Facebook"}, {"op", "ignored"}}).size(), 1u);
    EXPECT_TRUE(manager->ShowFacebookRewardedVideoAd()) << "the replacement shows";
}

TEST_F(RewardedTest, WithoutASubscriberTheFacebookCloseStillDisposesOfItsAd) {
    AdsManager::ResetStatics();
    SetUp();
    // Has to follow SetUp(), which subscribes the counter. The event then has no listener, and
    // disposing of the ad must not depend on one.
    AdsManager::OnRewardedAdShown.RemoveAllListeners();
    Report("Facebook", AdKind::rewarded, "loaded");
    const Ref<FacebookRewardedVideoAd> shown = manager->FacebookRewardedVideoAd;
    manager->ShowFacebookRewardedVideoAd();
    Report("Facebook", AdKind::rewarded, "closed");
    // Zero because nobody is left to count, not because the close was refused.
    EXPECT_EQ(rewards, 0);
    EXPECT_FALSE(shown);
}

TEST_F(RewardedTest, TheOtherFacebookCallbacksOnlyLog) {
    struct Case {
        const char* event;
        Json details;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"failed", {{"error", "No fill"}}, {"RewardedVideo ad failed to load with error: No fill"}},
        {"shown", {}, {"RewardedVideo ad logged impression."}},
        {"clicked", {}, {"RewardedVideo ad clicked."}},
        {"reward", {}, {"Rewarded video ad validated by server"}},
        {"not-validated", {}, {"Rewarded video ad not validated, or no response from server"}},
        {"activity-destroyed",
         {},
         {"Rewarded video activity destroyed without being closed first.",
          "Game should resume. User should not get a reward."}},
    };
    for (const Case& c : cases) {
        ClearTrace();
        // The table runs on one manager without a show in between, so the lines logged are the
        // callback's own. Even "reward", the server's validation, does no more than log.
        Report("Facebook", AdKind::rewarded, c.event,
               c.details.is_null() ? Json::object() : c.details);
        EXPECT_EQ(Logged(LogLevel::Info), c.lines) << c.event;
    }
    EXPECT_EQ(rewards, 0);
    // After a shown video's close, a destroyed activity is expected and says nothing.
    manager->LoadFacebookRewardedAd();  // the first ad's load failed above
    Report("Facebook", AdKind::rewarded, "loaded");
    ASSERT_TRUE(manager->ShowFacebookRewardedVideoAd());
    Report("Facebook", AdKind::rewarded, "closed");
    // The close has just been recorded, so the event that wrote two lines in the table above is
    // now expected to write none.
    ClearTrace();
    Report("Facebook", AdKind::rewarded, "activity-destroyed");
    EXPECT_THAT(Logged(LogLevel::Info), IsEmpty());
}

TEST_F(RewardedTest, ChartboostFallsBackToTheMainMenuLocation) {
    struct Case {
        const char* cached;  ///< the location with a rewarded video, or null
        bool shown;
        std::vector<std::string> calls;  ///< "op location"
    };
    // Default is tried first and Main Menu second, and the location that was shown is cached
    // again. In the last row there are no calls at all: nothing can be shown, and both locations
    // still wait for the loads of the start.
    const Case cases[] = {
        {"Default", true, {"show Default", "cache Default"}},
        // Default is still being cached since the start: it is not asked again.
        {"Main Menu", true, {"show Main Menu", "cache Main Menu"}},
        {nullptr, false, {}},
    };
    for (const Case& c : cases) {
        AdsManager::ResetStatics();
        SetUp();
        if (c.cached != nullptr) {
            // The last argument names the location, so exactly one of Chartboost's locations has a
            // video.
            Report("Chartboost", AdKind::rewarded, "loaded", Json::object(), c.cached);
        }
        ClearTrace();
        // The return value says whether a video was shown; the list built below also fixes the
        // order, show before cache.
        EXPECT_EQ(manager->DisplayChartboostRewardedAds(), c.shown);
        std::vector<std::string> calls;
        for (const Json& call : AdCalls()) {
            EXPECT_EQ(call["kind"], "rewarded");
            calls.push_back(call["op"].get<std::string>() + " " +
                            call["location"].get<std::string>());
        }
        EXPECT_EQ(calls, c.calls) << (c.cached ? c.cached : "nothing cached");
    }
}

TEST_F(RewardedTest, ASlotValueNoNetworkStandsForCountsAsNotReady) {
    // The casts put values above and below the real networks into the first two slots. Success
    // logged as "3rd" proves that the walk passed over both and did not stop or fall back to some
    // default network.
    manager->rewardedAds = List(static_cast<Slot>(7), static_cast<Slot>(-3), Slot::AdColony,
                                Slot::VideoAds, Slot::VideoAds);
    Report("AdColony", AdKind::interstitial, "loaded");
    ClearTrace();
    manager->ShowRewardedAd();
    EXPECT_TRUE(LoggedLine("QX AD Stuff : 3rd Rewarded Priority Ad on Element was sucessfull"));
}

TEST_F(RewardedTest, ReportsFromAnotherThreadArriveOnTheMainThreadInTheNextFrame) {
    FillEverything();
    manager->rewardedAds = List(Slot::Admob, Slot::Admob, Slot::Admob, Slot::Admob, Slot::Admob);
    manager->ShowRewardedAd();
    const std::thread::id main = std::this_thread::get_id();
    std::thread::id raisedOn;
    // A second subscriber beside the counter, recording which thread raises the event. Until then
    // raisedOn is the id of no thread.
    AdsManager::SubscribeRewardedAdShown([&raisedOn] { raisedOn = std::this_thread::get_id(); });
    std::thread network([this] {
        for (int i = 0; i < 3; ++i) {
            SandboxReport report;
            report.kind = AdKind::rewarded;
            report.event = "reward";
            // Goes to the networks directly, where a report waits for the next frame; the
            // fixture's own Report() has taken effect by the time it returns.
            networks().Report("AdMob", report);
        }
    });
    // Joined before the check, so all three reports have been handed over and a count of 0 can
    // only mean that they are waiting.
    network.join();
    EXPECT_EQ(rewards, 0) << "nothing runs before the main thread's next frame";
    Frame();
    EXPECT_EQ(rewards, 1) << "one show, one reward";
    // Three reports for one show: the first pays and the other two, 3 - 1, are ignored.
    EXPECT_EQ(AdCalls({{"op", "ignored"}, {"reason", "already paid"}}).size(), 2u);
    EXPECT_EQ(raisedOn, main);
}

// Eight threads each add 200 pairs of handlers and take one of the pair out again, which leaves 8
// * 200 = 1600 that add 1 apiece. Handlers lost or left behind by a race change the sum.
TEST_F(RewardedTest, HandlersMaySubscribeFromAnyThread) {
    constexpr int kThreads = 8;
    constexpr int kEach = 200;
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&calls] {
            for (int i = 0; i < kEach; ++i) {
                // Worth a million so that a spare left subscribed cannot be mistaken for missing
                // handlers. Even if all 1600 stayed, the sum of about 1.6 billion would still fit
                // an int of 32 bits.
                const ListenerToken spare =
                    AdsManager::SubscribeRewardedAdShown([&calls] { calls += 1000000; });
                AdsManager::SubscribeRewardedAdShown([&calls] { ++calls; });
                // Removal goes by token, so it must take out this spare and no other handler while
                // other threads are adding theirs.
                AdsManager::UnsubscribeRewardedAdShown(spare);
            }
        });
    }
    // Every thread has finished before the event is raised, so the expected sum is exact.
    for (std::thread& thread : threads) {
        thread.join();
    }
    Report("AdMob", AdKind::rewarded, "loaded");
    ASSERT_TRUE(manager->ShowAdmobRewardedAd());
    Report("AdMob", AdKind::rewarded, "reward");
    EXPECT_EQ(calls.load(), kThreads * kEach);
    // The fixture's own subscriber came through the churn and still hears the event once.
    EXPECT_EQ(rewards, 1);
}

}  // namespace
}  // namespace trainsim::ads_test
