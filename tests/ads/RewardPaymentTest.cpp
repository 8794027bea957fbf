// A reward is paid only for a video the manager showed on that network, reported complete by
// that network, once: every other reward report pays nothing and is traced as ignored.
#include <gmock/gmock.h>

#include "tests/ads/AdsTestKit.h"

namespace trainsim::ads_test {
namespace {

using Slot = RewardedAds::AdPriority;

// How each network reports a video: the report that pays, and one that ends the show unpaid.
struct Network {
    const char* name;
    Slot slot;
    const char* paid;
    Json paidDetails;
    const char* unpaid;
    Json unpaidDetails;
};

const Network kNetworks[] = {
    {"VideoAds", Slot::VideoAds, "finished", Json::object(), "skipped", Json::object()},
    {"AdMob", Slot::Admob, "reward", Json::object(), "closed", Json::object()},
    {"AdColony", Slot::AdColony, "reward", Json::object(), "reward", {{"success", false}}},
    {"Facebook", Slot::Facebook, "closed", Json::object(), "activity-destroyed", Json::object()},
    {"Chartboost", Slot::Chartboost, "reward", Json::object(), "closed", Json::object()},
};

// What happens before the paying report, and what it should come to.
struct Story {
    const char* name;
    bool show;        ///< the manager shows a video on the network first
    bool endUnpaid;   ///< the show ends unrewarded before the paying report
    int paidReports;  ///< how many times the paying report comes
    int rewards;      ///< raisings of the reward event
    int ignored;      ///< reports traced as ignored
};

const Story kStories[] = {
    {"a watched video", true, false, 1, 1, 0},
    {"a report repeated", true, false, 2, 1, 1},
    {"a report with no show", false, false, 1, 0, 1},
    {"a report after the show ended unpaid", true, true, 1, 0, 1},
};

class RewardPaymentTest : public AdsTest {
protected:
    void Begin() {
        AdsManager::ResetStatics();
        trace.clear();
        Start();
        dialogs().Press("Ok");
        CountRewards();
        rewards = 0;
    }
    // Reports of `network` the game paid nothing for: the manager's "ignored" lines, and the
    // sandbox's own for a report nothing listened to.
    std::size_t Ignored(const std::string& network) const {
        return Matching(AdCalls({{"network", network}}), {{"op", "ignored"}}).size() +
               Matching(Traced("ad"), {{"network", network}, {"ignored", true}}).size();
    }
};

TEST_F(RewardPaymentTest, OnlyAWatchedVideoPaysAndOnlyOnce) {
    for (const Network& network : kNetworks) {
        for (const Story& story : kStories) {
            const std::string name = std::string(network.name) + ", " + story.name;
            Begin();
            FillEverything();
            manager->rewardedAds = {network.slot, network.slot, network.slot, network.slot,
                                    network.slot};
            if (story.show) {
                manager->ShowRewardedAd();
                ASSERT_FALSE(dialogs().IsOpen()) << name << ": the video is shown";
            }
            if (story.endUnpaid) {
                Report(network.name, AdKind::rewarded, network.unpaid, network.unpaidDetails);
            }
            ClearTrace();
            for (int i = 0; i < story.paidReports; ++i) {
                Report(network.name, AdKind::rewarded, network.paid, network.paidDetails);
            }
            EXPECT_EQ(rewards, story.rewards) << name;
            EXPECT_EQ(Ignored(network.name), static_cast<std::size_t>(story.ignored)) << name;
            for (const Json& line : AdCalls({{"op", "ignored"}})) {
                EXPECT_FALSE(line.value("reason", "").empty()) << name << ": " << line;
            }
        }
    }
}

// The shop's "Free Coins" tapped with nothing loaded: the notice, dismissed, and then each
// network reporting a reward pays nothing.
TEST_F(RewardPaymentTest, ATapThatShowedNothingLeavesEveryLaterReportUnpaid) {
    Begin();
    manager->ShowRewardedAd();
    ASSERT_TRUE(dialogs().IsOpen()) << "nothing loaded";
    ASSERT_TRUE(dialogs().Dismiss());
    ClearTrace();
    for (const Network& network : kNetworks) {
        Report(network.name, AdKind::rewarded, network.paid, network.paidDetails);
        EXPECT_EQ(Ignored(network.name), 1u) << network.name;
    }
    EXPECT_EQ(rewards, 0);
}

// A video shown through an interstitial placement, or by the cross-promotion, was not asked for
// as a reward.
TEST_F(RewardPaymentTest, ARewardedZoneAdShownAsAnInterstitialPaysNothing) {
    Begin();
    Report("AdColony", AdKind::rewarded, "loaded");
    manager->LevelOver.FirstPriority = AdsDisplayProperties::AdPriority::AdColony;
    manager->ShowGameOverAd();
    ASSERT_TRUE(LoggedLine("QX AD Stuff : 1st Priority Ad on Element was sucessfull"));
    Report("AdColony", AdKind::rewarded, "reward");
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(
        AdCalls({{"network", "AdColony"}, {"op", "ignored"}, {"reason", "no show started"}}).size(),
        1u);
}

TEST_F(RewardPaymentTest, ANewShowPaysAgainAndAnEarlierShowsResultDoesNot) {
    Begin();
    FillEverything();
    manager->rewardedAds = {};  // VideoAds in every slot
    manager->ShowRewardedAd();
    Report("VideoAds", AdKind::rewarded, "finished");
    manager->ShowRewardedAd();
    Report("VideoAds", AdKind::rewarded, "finished");
    EXPECT_EQ(rewards, 2);
    manager->HandleShowResult(ShowResult::Finished);  // a result no show is named in
    EXPECT_EQ(rewards, 2);
}

}  // namespace
}  // namespace trainsim::ads_test
