// Start-up: the one manager, the networks set up in their order whatever the consent dialog
// says, the identifiers chosen and trimmed, the brand links, screen sleep, and analytics.
#include <gmock/gmock.h>

#include <set>

#include "platform/prefs/PrefsService.h"
#include "platform/runtime/Assets.h"
#include "platform/runtime/TypeRegistry.h"
#include "tests/ads/AdsTestKit.h"

namespace trainsim::ads_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// "network kind op" of every set-up call, in order.
std::vector<std::string> Ops(const std::vector<Json>& calls) {
    std::vector<std::string> ops;
    for (const Json& call : calls) {
        // A call without a kind gets "-", as in "VideoAds - consent". The location is added when
        // the call has one, as in "Chartboost rewarded cache Default".
        ops.push_back(call.value("network", "") + " " + call.value("kind", "-") + " " +
                      call.value("op", "") +
                      (call.contains("location") ? " " + call.at("location").get<std::string>()
                                                 : std::string()));
    }
    return ops;
}

TEST_F(AdsTest, TheNetworksAreSetUpInTheirOrderWhileTheConsentDialogIsStillOpen) {
    // The dialog is left unanswered on purpose: set-up must not wait for it. The match is exact,
    // so an extra, missing or moved call fails. VideoAds, Facebook and Chartboost hear the consent
    // before any load, AdColony right after it is configured, and AdMob has no consent call
    // because it takes the answer with its requests. Chartboost caches two kinds at three
    // locations, hence its six cache calls.
    Start();
    ASSERT_TRUE(dialogs().IsOpen());
    EXPECT_THAT(
        Ops(AdCalls()),
        ElementsAre(
            "VideoAds - consent", "Facebook - consent", "Chartboost - consent", "AdMob banner load",
            "AdMob interstitial load", "AdMob rewarded load", "VideoAds - initialize",
            "AdColony - configure", "AdColony - consent", "AdColony interstitial load",
            "AdColony rewarded load", "Facebook interstitial load", "Facebook rewarded load",
            "Chartboost - initialize", "Chartboost interstitial cache Home Screen",
            "Chartboost interstitial cache Default", "Chartboost interstitial cache Main Menu",
            "Chartboost rewarded cache Home Screen", "Chartboost rewarded cache Default",
            "Chartboost rewarded cache Main Menu"));
}

TEST_F(AdsTest, AdColonyIsConfiguredWithTheStoredConsentAndBothZones) {
    AdsManager& ads = Start();
    const SandboxAdColony& adColony = networks().sandboxAdColony();
    EXPECT_EQ(adColony.AppId(), ads.AdColonyAppId);
    EXPECT_EQ(adColony.AppOptions().userId, "foo");
    EXPECT_EQ(adColony.AppOptions().adOrientation, AdOrientation::Landscape);
    EXPECT_TRUE(adColony.AppOptions().gdprRequired);
    EXPECT_EQ(adColony.AppOptions().gdprConsentString, "0") << "not answered yet";
    EXPECT_THAT(adColony.Zones(), ElementsAre(ads.AdColonySimpleZone, ads.AdColonyRewardedZone));
    // The rewarded zone is asked with the reward pop-ups off; the video zone with its own.
    ASSERT_EQ(adColony.Requests().size(), 2u);
    // The requests follow the order of the zones: the first is the simple zone's and carries no
    // options, the second is the rewarded zone's. The assertion on the second comes before its
    // options are read, because reading an empty optional is undefined.
    EXPECT_FALSE(adColony.Requests()[0].options.has_value());
    ASSERT_TRUE(adColony.Requests()[1].options.has_value());
    EXPECT_FALSE(adColony.Requests()[1].options->showPrePopup);
    EXPECT_FALSE(adColony.Requests()[1].options->showPostPopup);
}

// Has no SetUp() that presses "Ok", so a test begins before the first start and meets the consent
// dialog unanswered.
class ConsentTest : public AdsTest {
protected:
    // The game started again on the same settings (the store written as on quit).
    void Restart() {
        // Saved first, because the next start takes the answer from what was stored. The statics
        // are reset before Start(), or the new manager would find the old one in Instance and be
        // destroyed as a second one.
        ASSERT_TRUE(runtime().GetService<PrefsService>().store().Save());
        AdsManager::ResetStatics();
        ClearTrace();
        Start();
    }
    std::int32_t Consent() {
        // -1 stands for no stored answer, which keeps it apart from a stored 0.
        return runtime().GetService<PrefsService>().store().GetInt("consetGDPR", -1);
    }
};

TEST_F(ConsentTest, TheFirstStartAsksWithTheProductNameFirst) {
    // Set before Start(), since that is when the dialog is opened with the name in its text.
    productName = "Rail Rush";
    Start();
    const std::vector<Json> shown = Traced("dialog");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]["title"], "Terms and Conditions");
    EXPECT_EQ(shown[0]["message"],
              "Rail Rush is a free to play game. This product is subject to our terms of "
              "services and privacy policy. Press ok to accept the terms and conditions and "
              "priavcy policy");
    EXPECT_EQ(shown[0]["buttons"], Json({"Ok", "Terms and Conditions"}));
}

TEST_F(ConsentTest, OkStoresConsentOnceAndTheDialogNeverShowsAgain) {
    Start();
    ASSERT_TRUE(dialogs().Press("Ok"));
    EXPECT_EQ(Consent(), 1);
    EXPECT_TRUE(Traced("url").empty());
    Restart();
    EXPECT_FALSE(dialogs().IsOpen());
    // Restart() emptied the trace before starting, so this also catches a dialog that was opened
    // and closed again, which IsOpen() would miss.
    EXPECT_TRUE(Traced("dialog").empty());
}

// Every network that takes consent hears the stored answer (non-personalised until "Ok"), and
// the answer once given; the sandbox shows it on each load.
TEST_F(ConsentTest, TheStoredAnswerReachesEveryNetworkAndEveryLoad) {
    // Collects the networks that made at least one call with the given answer. A set, because a
    // network makes several such calls in one start.
    const auto told = [this](bool personalised) {
        std::set<std::string> networks;
        for (const Json& call : AdCalls({{"personalised", personalised}})) {
            networks.insert(call["network"].get<std::string>());
        }
        return networks;
    };
    const std::set<std::string> all = {"AdMob", "VideoAds", "Facebook", "AdColony", "Chartboost"};
    Start();
    EXPECT_EQ(told(false), all) << "not answered: non-personalised";
    EXPECT_THAT(AdCalls({{"personalised", true}}), IsEmpty());
    for (const Json& load : AdCalls({{"op", "load"}})) {
        // The default is the wrong answer on purpose: a load that does not state its consent reads
        // as true and fails here.
        EXPECT_EQ(load.value("personalised", true), false) << load;
    }
    EXPECT_EQ(networks().sandboxAdColony().AppOptions().gdprConsentString, "0");

    ClearTrace();
    // Four networks are told at once, by calls of their own. AdMob is missing from the set because
    // its answer travels with a request, and none is made at this moment.
    ASSERT_TRUE(dialogs().Press("Ok"));
    EXPECT_EQ(told(true), (std::set<std::string>{"VideoAds", "Facebook", "AdColony", "Chartboost"}))
        << "AdMob takes it with its next request";
    EXPECT_EQ(networks().sandboxAdColony().AppOptions().gdprConsentString, "1");
    ClearTrace();
    // The interstitial asked for at the start is still out, and while it is, showing would ask for
    // nothing. Failing it first makes the next call send a new request, which must carry the new
    // answer.
    Report("AdMob", AdKind::interstitial, "failed");
    manager->ShowAdmobInterstitialAd();
    EXPECT_EQ(AdCalls({{"network", "AdMob"}, {"op", "load"}, {"personalised", true}}).size(), 1u);

    Restart();
    // The dialog is not answered in this run, so the personalised calls can come from nothing but
    // the stored answer. AdMob is in the set again because the start loads its ads.
    EXPECT_EQ(told(true), all) << "the stored answer, at the next start";
    EXPECT_THAT(AdCalls({{"personalised", false}}), IsEmpty());
}

TEST_F(ConsentTest, TermsOpensThePrivacyPageStoresNothingAndAsksAgainNextStart) {
    Start();
    ASSERT_TRUE(dialogs().Press("Terms and Conditions"));
    // Reading the terms is not accepting them: no value is stored, and that is why the next start
    // asks again.
    EXPECT_EQ(Consent(), -1);
    const std::vector<Json> opened = Traced("url");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]["address"], adsConfig["PrivacyLinks"][0]);
    Restart();
    EXPECT_TRUE(dialogs().IsOpen());
}

TEST_F(ConsentTest, WithoutABrandTheTermsButtonOpensNothing) {
    // Matches no brand, so the privacy link is empty. The button must then open nothing, and must
    // not log a warning about an empty address either.
    identifier = "com.example.trains";
    Start();
    ASSERT_TRUE(dialogs().Press("Terms and Conditions"));
    EXPECT_TRUE(Traced("url").empty());
    EXPECT_THAT(Logged(LogLevel::Warning), IsEmpty());
}

TEST_F(AdsTest, ASecondManagerGoesWithoutAskingForConsentAgain) {
    AdsManager& first = Start();
    ClearTrace();
    // NewManager() points `manager` at the newcomer, so the surviving one is checked through
    // `first`.
    NewManager();
    // Lets the frame end, which is when a destroyed object is really gone and `manager` tests
    // false.
    Frame();
    EXPECT_EQ(AdsManager::Instance.Get(), &first);
    EXPECT_TRUE(Traced("dialog").empty());
    EXPECT_TRUE(AdCalls().empty()) << "the networks are set up once";
    EXPECT_FALSE(manager) << "the second manager's object is destroyed";
    // The one dialog counted is the first manager's, still waiting for its answer.
    EXPECT_EQ(dialogs().OpenCount(), 1u);
}

TEST_F(AdsTest, TheBrandInTheIdentifierChoosesTheLinksAndTheScreenNeverSleeps) {
    struct Case {
        const char* identifier;
        int brand;  ///< the links' entry, or -1 for none
    };
    // The third identifier contains both brand names and gets entry 0, so the first brand wins
    // wherever it stands in the text. Where no brand matches, both links stay empty.
    const Case cases[] = {
        {"com.vostrel.trainsim", 0},       {"com.brontal.trainsim", 1},
        {"com.brontal.vostrel.trains", 0}, {"com.example.trainsim", -1},
        {"com.Vostrel.trainsim", -1},  // the test is case-sensitive
    };
    for (const Case& c : cases) {
        identifier = c.identifier;
        // Without the reset the manager of the round before would remain the one instance, and the
        // new one would be destroyed before it chose its links.
        AdsManager::ResetStatics();
        AdsManager& ads = Start();
        EXPECT_EQ(ads.PackageName, c.identifier);
        if (c.brand < 0) {
            EXPECT_EQ(ads.MoreAppsLink, "") << c.identifier;
            EXPECT_EQ(ads.PrivacyPolicyLink, "") << c.identifier;
        } else {
            EXPECT_EQ(ads.MoreAppsLink, adsConfig["MoreAppsLinks"][c.brand]) << c.identifier;
            EXPECT_EQ(ads.PrivacyPolicyLink, adsConfig["PrivacyLinks"][c.brand]) << c.identifier;
        }
        EXPECT_EQ(runtime().application().sleepTimeout, Application::kNeverSleep) << c.identifier;
    }
}

TEST_F(AdsTest, TheShippedDeveloperPagesAreStorePagesOfThePublishers) {
    Start();
    const std::string developer = "https://play.google.com/store/apps/developer?id=";
    ASSERT_EQ(manager->MoreAppsLinks.size(), 2u);
    // rfind() with position 0 looks at the beginning alone, so a result of 0 means that the link
    // starts with the developer page's address.
    EXPECT_EQ(manager->MoreAppsLinks[0].rfind(developer, 0), 0u);
    EXPECT_NE(manager->MoreAppsLinks[0].find("hl=en"), std::string::npos);
    EXPECT_EQ(manager->MoreAppsLinks[1].rfind(developer, 0), 0u);
    for (const std::string& page : manager->PrivacyLinks) {
        EXPECT_TRUE(IsWebAddress(page)) << page;
    }
}

TEST_F(AdsTest, TestModeReplacesOnlyTheAdmobUnitsAndStartsVideoAdsInTestMode) {
    for (const bool testMode : {false, true}) {
        // Changed before Start(), which is when the configuration is read.
        adsConfig["EnableTestMode"] = testMode;
        AdsManager::ResetStatics();
        AdsManager& ads = Start();
        const Json& ids = adsConfig["AndroidAdIds"];
        const SandboxAdMob& admob = networks().sandboxAdMob();
        const std::string banner = testMode ? "ca-app-pub-3940256099942544/6300978111"
                                            : ids["AdmobBannerId"].get<std::string>();
        const std::string interstitial = testMode ? "ca-app-pub-3940256099942544/1033173712"
                                                  : ids["AdmobInterstitalId"].get<std::string>();
        const std::string rewarded = testMode ? "ca-app-pub-3940256099942544/5224354917"
                                              : ids["AdmobRewardedAdId"].get<std::string>();
        // One unit is expected in both rounds, so the sandbox's lists must begin anew with each
        // start and the second round must hold no unit of the first.
        EXPECT_THAT(admob.BannerUnits(), ElementsAre(banner));
        EXPECT_THAT(admob.InterstitialUnits(), ElementsAre(interstitial));
        EXPECT_THAT(admob.RewardedUnits(), ElementsAre(rewarded));
        // VideoAds keeps its game id and is given the mode as a flag. The Chartboost and Facebook
        // ids checked below are the file's own in both rounds.
        EXPECT_EQ(networks().sandboxVideoAds().TestMode(), testMode);
        EXPECT_EQ(networks().sandboxVideoAds().GameId(), ids["VideoAdsGameId"]);
        EXPECT_EQ(networks().sandboxChartboost().AppId(), ids["ChartboostAppId"]);
        EXPECT_EQ(ads.FacebookInterstitalId, ids["FacebookInterstitialId"]);
    }
}

TEST_F(AdsTest, IdentifiersAreUsedWithoutTheSpaceAroundThem) {
    // A reference, so that the edits reach the configuration Start() reads.
    Json& ids = adsConfig["AndroidAdIds"];
    ids["AdmobInterstitalId"] = "  ca-app-pub-1/2 ";
    ids["FacebookInterstitialId"] = "\tfb_1\n";
    ids["ChartboostAppSignature"] = "sig with space\r\n";
    ids["AdColonySimpleZoneId"] = "";
    AdsManager& ads = Start();
    EXPECT_EQ(ads.AdmobInterstitialId, "ca-app-pub-1/2");
    EXPECT_THAT(networks().sandboxAdMob().InterstitialUnits(), ElementsAre("ca-app-pub-1/2"));
    EXPECT_EQ(ads.FacebookInterstitalId, "fb_1");
    EXPECT_EQ(AdCalls({{"network", "Facebook"}, {"kind", "interstitial"}})[0]["placement"], "fb_1");
    // The line ending is cut off while the spaces between the words stay: trimming works on the
    // two ends alone.
    EXPECT_EQ(networks().sandboxChartboost().AppSignature(), "sig with space");
    EXPECT_EQ(ads.AdColonySimpleZone, "") << "an empty id goes to the network as it is";
}

TEST_F(AdsTest, AnalyticsGoOutOnlyWhileOnlineAndNothingIsKeptForLater) {
    AdsManager& ads = Start();
    ads.AdsLog("User Completed Level: 3");
    // The form with a key and a value sends them as one parameter, {"amount": 250}; the form with
    // a name alone sends an empty object.
    ads.AdsLog("Coins", "amount", 250);
    runtime().application().internetReachable = false;
    ads.AdsLog("User Failed Level: 4");
    ads.AdsLog("Coins", "amount", 1);
    runtime().application().internetReachable = true;
    // Gives a queue the chance to send after the connection is back. The count stays at 2, so the
    // two offline events were dropped and not held.
    Frame();
    const std::vector<Json> sent = Traced("analytics");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["name"], "User Completed Level: 3");
    EXPECT_EQ(sent[0]["params"], Json::object());
    EXPECT_EQ(sent[1]["name"], "Coins");
    EXPECT_EQ(sent[1]["params"], Json({{"amount", 250}}));
    EXPECT_TRUE(Traced("log").empty()) << "analytics write no log line";
}

// An AdMob client whose every call fails, as a broken SDK would.
class BrokenAdMob : public AdMobClient {
public:
    Ref<AdMobInterstitial> CreateInterstitial(const std::string&) override {
        throw std::runtime_error("AdMob is not linked");
    }
    Ref<AdMobRewardBasedVideo> RewardBasedVideo() override {
        throw std::runtime_error("AdMob is not linked");
    }
    Ref<AdMobBannerView> CreateBanner(const std::string&, AdSize, AdPosition) override {
        throw std::runtime_error("AdMob is not linked");
    }
};

// A network whose library throws is set up as one that failed: the others are set up all the
// same, and the throws are one line however many of its loads threw.
TEST_F(AdsTest, ANetworkThatThrowsAtSetUpLeavesTheOthersSetUpAndIsSaidOnce) {
    // Brings up the platform without a manager, so the broken client is in place before the
    // manager's start uses it. Start() would set up the networks with the sandbox first.
    StartPlatform();
    networks().Replace(std::make_unique<BrokenAdMob>());
    NewManager();
    Frame();
    EXPECT_THAT(AdCalls({{"network", "AdMob"}}), IsEmpty());
    for (const char* network : {"Facebook", "AdColony", "Chartboost"}) {
        EXPECT_THAT(AdCalls({{"network", network}}), Not(IsEmpty())) << network;
    }
    // VideoAds is initialised after the AdMob loads, so finding the call proves that the throws
    // did not cut the set-up short; finding it once shows that it was not run again.
    EXPECT_EQ(Matching(Traced("ad"), {{"network", "VideoAds"}, {"op", "initialize"}}).size(), 1u);
    const std::vector<std::string> errors = Logged(LogLevel::Error);
    // The banner, interstitial and rewarded loads all go to the broken client, yet one line is
    // written. It names the first step that failed, the banner, with the text of the exception.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], ::testing::HasSubstr("AdsManager"));
    EXPECT_THAT(errors[0], ::testing::HasSubstr("AdMob banner load"));
    EXPECT_THAT(errors[0], ::testing::HasSubstr("AdMob is not linked"));
    Frame();
    // Two calls of Frame() give a count of 2, so neither frame was lost to the exception.
    EXPECT_EQ(runtime().time().frameCount(), 2u) << "the game goes on";
}

TEST_F(AdsTest, ABrokenConfigurationNamesTheFilePathAndReason) {
    struct Case {
        const char* key;
        Json value;
        const char* message;
    };
    // The messages share one form: the file, the path of the value inside it, then the reason.
    // Some stop after the path, and the check compares the beginning, so the wording that follows
    // is left open there.
    const Case cases[] = {
        {"LevelOver",
         {{"FirstPriority", "Admb"}},
         "ads.json: at /LevelOver/FirstPriority: unknown value \"Admb\""},
        {"rewardedAds",
         {{"FourthPriority", "Admob"}},
         "ads.json: at /rewardedAds/FourthPriority: unknown key"},
        {"LevelPause",
         {{"FifthPriority", 5}},
         "ads.json: at /LevelPause/FifthPriority: value 5 is out of range"},
        {"AndroidAdIds", {{"AdmobBannerId", 12}}, "ads.json: at /AndroidAdIds/AdmobBannerId: "},
        {"GeneralAdmobBannerAdPostion", "Middle", "ads.json: at /GeneralAdmobBannerAdPostion: "},
        {"MoreAppsLinks", {"https://a.example/dev"}, "ads.json: at /MoreAppsLinks: two links"},
        {"PrivacyLinks",
         {"https://a.example/p", "file:///etc/passwd"},
         "ads.json: at /PrivacyLinks/1: expected an http or https address"},
        {"AppDetailsPage", "https://store.example/details?id=x",
         "ads.json: at /AppDetailsPage: expected an http or https address without a query"},
        {"EnableTestmode", true, "ads.json: at /EnableTestmode: unknown key"},
        {"InterstitialFrequencyCap", -1,
         "ads.json: at /InterstitialFrequencyCap: expected seconds"},
        {"AdmobTestIds",
         {{"AdmobBannerId", "b"}, {"AdmobInterstitalId", "i"}},
         "ads.json: at /AdmobTestIds/AdmobRewardedAdId: test mode is on"},
    };
    for (const Case& c : cases) {
        // A fresh copy of the shipped configuration for each case, so the one changed key is the
        // sole cause of the error.
        Json config = adsConfig;
        config[c.key] = c.value;
        // On for the AdmobTestIds case alone, because a missing test id is an error when test mode
        // is on. Set after the case's value, so that it decides the mode.
        config["EnableTestMode"] = std::string(c.key) == "AdmobTestIds";
        try {
            ReadAdsConfig(config);
            // Reached when nothing was thrown. It records the failure and goes on, so the
            // remaining cases are still tried.
            ADD_FAILURE() << c.key << " was accepted";
        } catch (const DataError& e) {
            EXPECT_THAT(e.what(), ::testing::StartsWith(c.message)) << c.key;
        }
    }
    // The counterpart of the table: unchanged, the same configuration is accepted.
    EXPECT_NO_THROW(ReadAdsConfig(adsConfig)) << "the shipped configuration";
}

TEST_F(AdsTest, WithoutAdsJsonTheStartStopsNamingTheFile) {
    StartPlatform();
    const std::filesystem::path bare = root / "bare";
    std::filesystem::create_directories(bare);
    Assets assets(runtime(), std::make_shared<TypeRegistry>());
    // An empty directory loads without a complaint, so the error caught below comes from
    // LoadAdsConfig(). Its path is "/" because the whole document is absent, not one value in it.
    EXPECT_THAT(assets.LoadDirectory(bare), IsEmpty());
    try {
        LoadAdsConfig(assets);
        ADD_FAILURE() << "a missing ads.json was accepted";
    } catch (const DataError& e) {
        EXPECT_THAT(e.what(), ::testing::StartsWith("ads.json: at /: missing"));
    }
}

// A value given to the manager in a scene is overwritten by ads.json at its start: a warning
// names the field, and values left as they were, or equal to the file's, say nothing.
TEST_F(AdsTest, SceneValuesReplacedByAdsJsonAreWarnedOf) {
    // Built by hand rather than with Start(), which leaves no moment to set values between adding
    // the component and its start.
    StartPlatform();
    GameObject& object = runtime().CreateObject("AdsManager");
    // Has to come before AddComponent(): on an active object the manager could start first, and
    // the values below would then be set after ads.json had been applied.
    object.SetActive(false);  // its start waits for the scene's values
    AdsManager& created = object.AddComponent<AdsManager>();
    manager = created;
    created.EnableTestMode = true;
    created.LevelOver.FirstPriority = AdsDisplayProperties::AdPriority::Admob;  // as the file says
    // Differs from the file, and the warning names the whole group, LevelPause, not the slot
    // inside it.
    created.LevelPause.FirstPriority = AdsDisplayProperties::AdPriority::Chartboost;
    // The manager's start runs within this call, as the warnings are read straight after it
    // without a frame. LevelOver equals the file's value and so is not among them.
    object.SetActive(true);
    EXPECT_THAT(Logged(LogLevel::Warning),
                ::testing::UnorderedElementsAre(
                    "AdsManager.LevelPause set in the scene is replaced by ads.json",
                    "AdsManager.EnableTestMode set in the scene is replaced by ads.json"));
}

}  // namespace
}  // namespace trainsim::ads_test
