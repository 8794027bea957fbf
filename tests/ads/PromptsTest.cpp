// The prompts: rating, the exit confirmation after an interstitial attempt, the publisher's
// other games, the privacy page, and the alternating cross-promotion.
#include <gmock/gmock.h>

#include "platform/prefs/PrefsService.h"
#include "tests/ads/AdsTestKit.h"

namespace trainsim::ads_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs with the consent dialog already answered and an empty trace, so a test reads just the
// records its own prompt leaves.
class PromptsTest : public AdsTest {
protected:
    // The order matters: "Ok" needs the dialog that Start() opens, and clearing last drops the
    // records of the start. Tests also call this again after ResetStatics() to get a fresh
    // manager.
    void SetUp() override {
        Start();
        dialogs().Press("Ok");
        ClearTrace();
    }
    std::vector<std::string> Urls() const {
        std::vector<std::string> urls;
        for (const Json& opened : Traced("url")) {
            urls.push_back(opened["address"]);
        }
        return urls;
    }
};

TEST_F(PromptsTest, RateUs) {
    struct Case {
        const char* answer;  ///< a button, or "dismiss"
        std::vector<std::string> urls;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"Sure", {"https://play.google.com/store/apps/details?id=com.vostrel.trainsim"}, {}},
        {"Not interested", {}, {}},
        {"dismiss", {}, {"dismiss listener"}},
    };
    for (const Case& c : cases) {
        manager->ShowRateDialoug();
        // The trace is emptied before the answer, not after it, so from the second round on it
        // still holds the last answer's records; back() picks the dialog just opened.
        const Json shown = Traced("dialog").back();
        EXPECT_EQ(shown["title"], "Rate Us");
        EXPECT_EQ(shown["message"], "Did you like our game? Then rate our game.");
        EXPECT_EQ(shown["buttons"], Json({"Sure", "Not interested"}));
        // From here on the trace holds what the answer does, not what opening the prompt did.
        ClearTrace();
        ASSERT_TRUE(std::string(c.answer) == "dismiss" ? dialogs().Dismiss()
                                                       : dialogs().Press(c.answer));
        EXPECT_EQ(Urls(), c.urls) << c.answer;
        EXPECT_EQ(Logged(LogLevel::Info), c.lines) << c.answer;
        // The key was written when SetUp() pressed "Ok"; no answer to the rating prompt may remove
        // it.
        EXPECT_TRUE(runtime().GetService<PrefsService>().store().HasKey("consetGDPR"));
    }
}

TEST_F(PromptsTest, TheRateLinkCarriesTheIdentifierEncoded) {
    // These characters have a meaning inside a query: a raw & would begin a second parameter and a
    // raw # would cut the link off. They must arrive as %26, %3D, %20 and %23.
    runtime().application().identifier = "com.x&evil=1 #frag";
    manager->ShowRateDialoug();
    dialogs().Press("Sure");
    EXPECT_THAT(Urls(), ElementsAre("https://play.google.com/store/apps/details?id="
                                    "com.x%26evil%3D1%20%23frag"));
}

TEST_F(PromptsTest, TheBackKeyTwiceWalksOtherAreasTwiceAndAsksTwice) {
    // The trace is not cleared in this test, so this is a running total: 1 after the first key, 2
    // after the second.
    const auto walks = [this] {
        return Matching(trace, {{"call", "AdsManager.ShowOtherAreasAd"}}).size();
    };
    manager->ShowExitMenu();
    // An assertion, because front() and back() below need a trace that is not empty.
    ASSERT_EQ(walks(), 1u);
    EXPECT_EQ(trace.front()["call"], "AdsManager.ShowOtherAreasAd");
    EXPECT_EQ(trace.back()["type"], "dialog") << "the walk comes first, then the prompt";
    EXPECT_EQ(Traced("dialog").size(), 1u);
    manager->ShowExitMenu();
    EXPECT_EQ(walks(), 2u);
    const std::vector<Json> shown = Traced("dialog");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1]["title"], "Exit Game");
    EXPECT_EQ(shown[1]["message"], "Do you really want to exit this game?");
    EXPECT_EQ(shown[1]["buttons"], Json({"Yes", "No"}));
    // The second prompt opened over an unanswered first, so after "No" there is still one left to
    // take "Yes".
    ASSERT_TRUE(dialogs().Press("No"));
    EXPECT_FALSE(runtime().application().quitRequested());
    ASSERT_TRUE(dialogs().Press("Yes"));
    EXPECT_TRUE(runtime().application().quitRequested());
}

TEST_F(PromptsTest, OfflineTheExitPromptStillOpensWithoutAnAd) {
    runtime().application().internetReachable = false;
    manager->ShowExitMenu();
    EXPECT_THAT(AdCalls(), IsEmpty());
    EXPECT_TRUE(dialogs().IsOpen());
    // quitRequested() is read after a dismissal that succeeded, so this fails if dismissing the
    // prompt quits the game.
    EXPECT_FALSE(dialogs().Dismiss() && runtime().application().quitRequested());
}

TEST_F(PromptsTest, MoreGamesAndPrivacyFollowTheBrand) {
    manager->OpenMoreApps();
    EXPECT_THAT(Urls(), ElementsAre(adsConfig["MoreAppsLinks"][0].get<std::string>()));
    EXPECT_EQ(manager->PrivacyPolicy(), adsConfig["PrivacyLinks"][0]);

    // The brand is chosen at the start, so the identifier changes before SetUp() runs again. It
    // matches no brand, which leaves both links empty and nothing to open.
    identifier = "com.example.trainsim";
    AdsManager::ResetStatics();
    SetUp();
    manager->OpenMoreApps();
    EXPECT_THAT(Urls(), IsEmpty());
    EXPECT_EQ(manager->PrivacyPolicy(), "");
}

TEST_F(PromptsTest, TheCrossPromotionAlternatesAndFlipsEvenWithNothingCached) {
    struct Case {
        bool interstitial;  ///< cached before the calls
        bool rewarded;
        std::vector<std::string> shows;  ///< the kinds shown by three calls
    };
    const Case cases[] = {
        {true, true, {"interstitial", "rewarded", "interstitial"}},
        {false, true, {"rewarded", "rewarded", "rewarded"}},
        {true, false, {"interstitial", "interstitial", "interstitial"}},
        {false, false, {}},
    };
    for (const Case& c : cases) {
        // Puts the toggle back to 0. Three flips leave it at 1, so without this the next round
        // would read 0, 1, 0 in place of 1, 0, 1.
        AdsManager::ResetStatics();
        SetUp();
        if (c.interstitial) {
            Autofill("Chartboost", AdKind::interstitial);
        }
        if (c.rewarded) {
            Autofill("Chartboost", AdKind::rewarded);
        }
        ClearTrace();
        std::vector<std::int32_t> toggles;
        for (int call = 0; call < 3; ++call) {
            // With the toggle at 0 the interstitial is tried first, at 1 the rewarded video, and
            // the other kind stands in when the first is not cached. The toggle flips whether or
            // not something was shown.
            manager->ShowCrosspromotion();
            toggles.push_back(AdsManager::CrosspromotionToggle);
            Frame();  // what was asked for is cached again
        }
        std::vector<std::string> shows;
        for (const Json& shown : AdCalls({{"op", "show"}})) {
            EXPECT_EQ(shown["location"], "Main Menu");
            shows.push_back(shown["kind"]);
        }
        EXPECT_EQ(shows, c.shows);
        EXPECT_THAT(toggles, ElementsAre(1, 0, 1));
    }
}

}  // namespace
}  // namespace trainsim::ads_test
