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
        std::size_t views;
    };
    const Case cases[] = {
        {"loaded", {"show", "load"}, 2},
        {"failed", {"load"}, 2},
        {nullptr, {}, 1},  // the start banner is still loading: no second view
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
        EXPECT_EQ(networks().sandboxAdMob().BannerUnits().size(), c.views);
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
    Report("AdMob", AdKind::banner, "failed");
    runtime().application().internetReachable = false;
    manager->ShowAdmobBannerAd();
    EXPECT_EQ(BannerOps(), std::vector<std::string>{"load"});
}

// Each menu shows the banner loaded for it and asks for the next; when the menu goes, so does
// the view it showed, and no two views are ever on screen or loading at once.
TEST_F(BannerTest, TheViewAMenuShowedGoesWithItAndOneLoadIsOut) {
    Report("AdMob", AdKind::banner, "loaded");
    manager->ShowAdmobBannerAd();  // the first menu
    const Ref<AdMobBannerView> shown = manager->menuBanner();
    ASSERT_TRUE(shown);
    manager->ShowAdmobBannerAd();  // shown again while the next view loads: no new request
    EXPECT_EQ(networks().sandboxAdMob().BannerUnits().size(), 2u);
    ClearTrace();
    manager->ReleaseMenuBanner();  // the menu is destroyed as a level loads
    EXPECT_EQ(BannerOps(), (std::vector<std::string>{"hide", "destroy"}));
    EXPECT_FALSE(networks().sandboxAdMob().BannerVisible());
    EXPECT_TRUE(manager->bannerView) << "the view loading for the next menu stays";
    Report("AdMob", AdKind::banner, "loaded");
    ClearTrace();
    manager->ShowAdmobBannerAd();  // the next menu
    EXPECT_EQ(BannerOps(), (std::vector<std::string>{"show", "load"}));
    EXPECT_TRUE(networks().sandboxAdMob().BannerVisible());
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
