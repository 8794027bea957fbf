// The banner: asked for at start and on every main menu, shown when the last load report was a
// success, and destroyed only on request.
#include <gmock/gmock.h>

#include "tests/ads/AdsTestKit.h"

namespace trainsim::ads_test {
namespace {

using ::testing::IsEmpty;

class BannerTest : public AdsTest {
protected:
    void SetUp() override {
        Start();
        dialogs().Press("Ok");
        ClearTrace();
    }
    std::vector<std::string> BannerOps() const {
        std::vector<std::string> ops;
        for (const Json& call : AdCalls({{"kind", "banner"}})) {
            ops.push_back(call["op"]);
        }
        return ops;
    }
};

TEST_F(BannerTest, TheFirstMenuShowsTheStartBannerOnlyOnceItHasLoaded) {
    struct Case {
        const char* report;  ///< what the start banner reported, or null
        std::vector<std::string> ops;
    };
    const Case cases[] = {
        {"loaded", {"show", "load"}},
        {"failed", {"load"}},
        {nullptr, {"load"}},
    };
    for (const Case& c : cases) {
        AdsManager::ResetStatics();
        SetUp();
        if (c.report != nullptr) {
            Report("AdMob", AdKind::banner, c.report);
        }
        ClearTrace();
        manager->ShowAdmobBannerAd();
        EXPECT_EQ(BannerOps(), c.ops) << (c.report ? c.report : "no report");
        EXPECT_EQ(networks().sandboxAdMob().BannerUnits().size(), 2u);
        EXPECT_EQ(networks().sandboxAdMob().BannerVisible(), c.ops.size() == 2);
    }
}

TEST_F(BannerTest, TheFlagFollowsWhicheverViewReportedLast) {
    Report("AdMob", AdKind::banner, "loaded");
    manager->ShowAdmobBannerAd();  // the second view is asked for
    Report("AdMob", AdKind::banner, "failed");
    EXPECT_FALSE(manager->AdmobBannerHasLoaded);
    ClearTrace();
    manager->ShowAdmobBannerAd();
    EXPECT_EQ(BannerOps(), std::vector<std::string>{"load"});
    // The oldest view, still attached, reports last: the flag follows it.
    SandboxReport loaded;
    loaded.kind = AdKind::banner;
    loaded.event = "loaded";
    networks().sandboxAdMob().Deliver(loaded);
    EXPECT_TRUE(manager->AdmobBannerHasLoaded);
}

TEST_F(BannerTest, ADestroyedBannerIsNotShownAndANewOneIsAskedFor) {
    Report("AdMob", AdKind::banner, "loaded");
    manager->DestoryAdmobBannerAd();
    EXPECT_FALSE(manager->bannerView);
    EXPECT_TRUE(manager->AdmobBannerHasLoaded) << "destroying leaves the flag";
    manager->DestoryAdmobBannerAd();  // nothing held: nothing to do
    manager->ShowAdmobBannerAd();
    EXPECT_EQ(BannerOps(), (std::vector<std::string>{"hide", "destroy", "load"}));
    EXPECT_FALSE(networks().sandboxAdMob().BannerVisible());
    EXPECT_TRUE(manager->bannerView);
}

TEST_F(BannerTest, BannersAreAskedForOfflineToo) {
    runtime().application().internetReachable = false;
    manager->ShowAdmobBannerAd();
    EXPECT_EQ(BannerOps(), std::vector<std::string>{"load"});
}

TEST_F(BannerTest, TestModeUsesTheTestUnitAtTheConfiguredPosition) {
    AdsManager::ResetStatics();
    adsConfig["EnableTestMode"] = true;
    adsConfig["GeneralAdmobBannerAdPostion"] = "TopRight";
    Start();
    EXPECT_EQ(manager->AdmobBannerId, "ca-app-pub-3940256099942544/6300978111");
    EXPECT_EQ(manager->GeneralAdmobBannerAdPostion, AdPosition::TopRight);
    EXPECT_EQ(networks().sandboxAdMob().BannerUnits().back(),
              "ca-app-pub-3940256099942544/6300978111");
    EXPECT_THAT(Traced("log"), IsEmpty());
}

}  // namespace
}  // namespace trainsim::ads_test
