// A network whose library throws counts as one that failed: the priority list goes on to the
// next network, a show that threw pays nothing, and the throws are said once.
#include <gmock/gmock.h>

#include "tests/ads/AdsTestKit.h"

namespace trainsim::ads_test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using RewardedSlot = RewardedAds::AdPriority;
using PlacementSlot = AdsDisplayProperties::AdPriority;

struct ThrowingShow {
    const char* network;  ///< throws from its rewarded show, in the first slot
    RewardedSlot first;
    RewardedSlot second;
    const char* secondNetwork;
    std::string pays;  ///< the second network's report that pays the reward
};

void PrintTo(const ThrowingShow& row, std::ostream* out) {
    *out << row.network;
}

class ThrowingShowTest : public AdsTest, public ::testing::WithParamInterface<ThrowingShow> {
protected:
    void SetUp() override {
        Start();
        dialogs().Press("Ok");
        CountRewards();
        FillEverything();
        ClearTrace();
    }
};

TEST_P(ThrowingShowTest, TheNextNetworkShowsAndOnlyItsRewardPays) {
    const ThrowingShow& row = GetParam();
    networks().Sandbox(row.network)->SetThrowing(SandboxCall::show, true);
    RewardedAds list;
    list.FirstPriority = row.first;
    list.SecondPriority = row.second;
    list.ThirdPriority = row.second;
    list.ForuthPriority = row.second;
    list.FifthPriority = row.second;
    manager->rewardedAds = list;

    manager->ShowRewardedAd();
    EXPECT_EQ(AdCalls({{"network", row.network}, {"kind", "rewarded"}, {"op", "show"}}).size(), 1u);
    EXPECT_EQ(
        AdCalls({{"network", row.secondNetwork}, {"kind", "rewarded"}, {"op", "show"}}).size(), 1u)
        << "the second slot took the show";
    EXPECT_FALSE(dialogs().IsOpen()) << "a video was shown after all";
    const std::vector<std::string> errors = Logged(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr(std::string(row.network) + " rewarded show"));
    EXPECT_THAT(errors[0], HasSubstr("AdsManager"));

    // The show that threw was never on screen, so nothing closes it and nothing pays.
    EXPECT_EQ(rewards, 0);
    Report(row.secondNetwork, AdKind::rewarded, row.pays);
    EXPECT_EQ(rewards, 1);

    // The next tap meets the same broken network: no second line.
    Frame();
    manager->ShowRewardedAd();
    EXPECT_EQ(AdCalls({{"network", row.network}, {"kind", "rewarded"}, {"op", "show"}}).size(), 2u);
    EXPECT_EQ(Logged(LogLevel::Error).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Networks, ThrowingShowTest,
    ::testing::Values(
        ThrowingShow{"AdMob", RewardedSlot::Admob, RewardedSlot::VideoAds, "VideoAds", "finished"},
        ThrowingShow{"VideoAds", RewardedSlot::VideoAds, RewardedSlot::Admob, "AdMob", "reward"},
        ThrowingShow{"Facebook", RewardedSlot::Facebook, RewardedSlot::VideoAds, "VideoAds",
                     "finished"},
        ThrowingShow{"AdColony", RewardedSlot::AdColony, RewardedSlot::VideoAds, "VideoAds",
                     "finished"},
        ThrowingShow{"Chartboost", RewardedSlot::Chartboost, RewardedSlot::VideoAds, "VideoAds",
                     "finished"}),
    [](const ::testing::TestParamInfo<ThrowingShow>& row) {
        return std::string(row.param.network);
    });

// A VideoAds library that takes the result callback and then throws: a result it reports
// later is not a reward.
class ShowsThenThrows : public VideoAdsClient {
public:
    void Initialize(const std::string&, bool) override {}
    bool IsReady(const std::string&) const override { return true; }
    std::optional<PlacementContent> GetPlacementContent(const std::string& placement) override {
        return PlacementContent{placement, true};
    }
    void Show(const PlacementContent&, std::function<void(ShowResult)> finished) override {
        kept = std::move(finished);
        throw std::runtime_error("the player activity is gone");
    }
    std::function<void(ShowResult)> kept;
};

TEST_F(AdsTest, AResultReportedForAVideoWhoseShowThrewPaysNothing) {
    Start();
    dialogs().Press("Ok");
    CountRewards();
    auto client = std::make_unique<ShowsThenThrows>();
    ShowsThenThrows& videoAds = *client;
    networks().Replace(std::move(client));
    manager->rewardedAds = RewardedAds{};  // every slot VideoAds

    manager->ShowRewardedAd();
    ASSERT_TRUE(videoAds.kept);
    videoAds.kept(ShowResult::Finished);
    EXPECT_EQ(rewards, 0);
    EXPECT_TRUE(dialogs().IsOpen()) << "no network showed a video";
    EXPECT_EQ(Logged(LogLevel::Error).size(), 1u);
}

class ThrowingLoadTest : public AdsTest {
protected:
    // The platform up, `network` broken on loads, then the manager's set-up.
    void StartWithBrokenLoads(const char* network) {
        StartPlatform();
        networks().Sandbox(network)->SetThrowing(SandboxCall::load, true);
        NewManager();
        Frame();
        dialogs().Press("Ok");
        Frame();
    }
};

TEST_F(ThrowingLoadTest, TheOtherNetworksAreSetUpAndTheWalkPassesTheBrokenOne) {
    StartWithBrokenLoads("AdMob");
    for (const char* network : {"Facebook", "AdColony", "Chartboost"}) {
        EXPECT_THAT(AdCalls({{"network", network}, {"kind", "interstitial"}}), Not(IsEmpty()))
            << network;
    }
    const std::vector<std::string> errors = Logged(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << "banner, interstitial and rewarded loads: one line";
    EXPECT_THAT(errors[0], HasSubstr("AdMob banner load"));

    FillEverything();
    manager->LevelPause.FirstPriority = PlacementSlot::Admob;
    manager->LevelPause.SecondPriority = PlacementSlot::Facebook;
    ClearTrace();
    for (int pause = 1; pause <= 3; ++pause) {
        manager->ShowLevelPauseAd();
        EXPECT_EQ(AdCalls({{"network", "Facebook"}, {"op", "show"}}).size(),
                  static_cast<std::size_t>(pause));
        Frame();
        Frame();
    }
    EXPECT_EQ(AdCalls({{"network", "AdMob"}, {"op", "load"}}).size(), 3u) << "asked at every pause";
    EXPECT_TRUE(Logged(LogLevel::Error).empty()) << "and said once, at set-up";
}

}  // namespace
}  // namespace trainsim::ads_test
