// The driver's HUD along the test level: the distance counting down to "Stop here" at the
// station, the grade once it is served, then the finish; the gauge on the approach only; a
// lower limit ahead; and the HUD drawn under the screens that come over the level.
#include <string>

#include "gameplay/HudLabels.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "tests/gameplay/LevelTestKit.h"

namespace trainsim::game_test {
namespace {

// The test level's train is 15 m long: its front is 7.5 m ahead of where it is placed. With
// the train centred on the station at 200 m, its front rests on the stop mark at 207.5 m; the
// stop zone runs from 187.5 m to 212.5 m.
constexpr float kFrontAhead = 7.5f;

class HudTest : public LevelTest {
protected:
    void Play(const TestLevel& testLevel = {}) {
        Launch(testLevel);
        PressOk();
    }
    Ref<GameObject> Hud(const std::string& name) {
        return runtime().Find("GameplayCanvas/Hud Overlay/" + name);
    }
    std::string Says(const std::string& name) { return Hud(name)->GetComponent<Text>()->text; }
    // The train at rest with its front at `front`, and one frame for the HUD to read it.
    void FrontAt(float front) {
        train().PlaceAt(front - kFrontAhead);
        Step();
    }
    // Serves the station, staying its 201 physics steps with the front at `front`.
    void ServeWithFrontAt(float front) {
        train().PlaceAt(front - kFrontAhead);
        Steps(201);
    }
};

TEST_F(HudTest, CountsDownToTheStationAndSaysStopHereInsideItsZone) {
    Play();
    const struct {
        float front;
        const char* says;
    } cases[] = {
        {27.5f, "Next stop 180 m"},                          // from the spawn
        {102.0f, "Next stop 110 m"},                         // 105.5 m, rounded to 10 m
        {183.5f, "Next stop 20 m"},  {187.5f, "Stop here"},  // the zone's first metre
        {207.5f, "Stop here"},       {212.5f, "Stop here"},  // its last
        {214.0f, "Past the stop"},
    };
    for (const auto& c : cases) {
        FrontAt(c.front);
        EXPECT_EQ(Says("Hud Next Stop"), c.says) << "front at " << c.front << " m";
    }
}

TEST_F(HudTest, NamesTheStationItsPlatformCarries) {
    Play({.stationName = "Millbrook"});
    FrontAt(27.5f);
    EXPECT_EQ(Says("Hud Next Stop"), "Next stop Millbrook in 180 m");
    FrontAt(200.0f);
    EXPECT_EQ(Says("Hud Next Stop"), "Stop here");
    ServeWithFrontAt(207.5f);
    EXPECT_EQ(Says("Hud Next Stop"), "Finish 400 m") << "the finish has no name";
}

TEST_F(HudTest, ServedStationShowsItsGradeForThreeSecondsThenTheFinish) {
    Play();
    ServeWithFrontAt(207.5f);
    ASSERT_FALSE(runtime().Find("Test Level/Station 1/Stop")) << "served";
    EXPECT_EQ(Says("Hud Stop Grade"), "Perfect 0.0 m");
    EXPECT_EQ(Says("Hud Next Stop"), "Finish 400 m");
    Steps(145);  // 2.9 s more
    EXPECT_EQ(Says("Hud Stop Grade"), "Perfect 0.0 m");
    Steps(10);
    EXPECT_EQ(Says("Hud Stop Grade"), "");
    FrontAt(590.0f);
    EXPECT_EQ(Says("Hud Next Stop"), "Stop here") << "the finish is stopped at too";
}

TEST_F(HudTest, TheFinishReachedLeavesNothingToCountTo) {
    Play({.withStation = false});
    Step();
    EXPECT_EQ(Says("Hud Next Stop"), "Finish 580 m");
    ServeWithFrontAt(607.5f);
    Step();
    ASSERT_TRUE(gameplay().isLevelComplete);
    EXPECT_EQ(Says("Hud Next Stop"), "");
}

class StopGradeTest : public HudTest,
                      public ::testing::WithParamInterface<std::pair<float, const char*>> {};

TEST_P(StopGradeTest, GradesTheStopByTheFrontsDistanceFromTheMark) {
    Play();
    ServeWithFrontAt(207.5f + GetParam().first);
    EXPECT_EQ(Says("Hud Stop Grade"), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(
    ByDistance, StopGradeTest,
    ::testing::Values(std::pair{0.5f, "Perfect 0.5 m"}, std::pair{-1.0f, "Perfect 1.0 m"},
                      std::pair{1.5f, "Great 1.5 m"}, std::pair{-3.0f, "Great 3.0 m"},
                      std::pair{4.0f, "Good 4.0 m"}, std::pair{-12.0f, "Good 12.0 m"}));

TEST_F(HudTest, TheGaugeShowsWithinThreeHundredMetresOfAnUnservedStation) {
    // The zone of a station at 400 m starts at 387.5 m.
    Play({.station = 400.0f});
    FrontAt(27.5f);
    EXPECT_FALSE(Hud("Stop Gauge")->activeSelf()) << "360 m before the zone";
    FrontAt(87.5f);
    EXPECT_TRUE(Hud("Stop Gauge")->activeSelf()) << "300 m before the zone";
    FrontAt(300.0f);
    EXPECT_TRUE(Hud("Stop Gauge")->activeSelf());
    ServeWithFrontAt(407.5f);
    Step();
    EXPECT_FALSE(Hud("Stop Gauge")->activeSelf()) << "nothing left to stop at but the finish";
}

TEST_F(HudTest, TheGaugePutsTheFrontAgainstTheZoneAndTheMark) {
    Play();
    const auto x = [this](const char* part) {
        return Hud(std::string("Stop Gauge/") + part)
            ->GetComponent<RectTransform>()
            ->anchoredPosition.x;
    };
    const auto zone = Hud("Stop Gauge/Zone")->GetComponent<RectTransform>();
    FrontAt(207.5f);
    EXPECT_NEAR(x("Front"), x("Mark"), 1.0f) << "the front on the mark";
    FrontAt(188.0f);
    EXPECT_GT(x("Front"), zone->anchoredPosition.x - zone->sizeDelta.x / 2.0f) << "inside the zone";
    EXPECT_LT(x("Front"), x("Mark"));
    FrontAt(180.0f);
    EXPECT_LT(x("Front"), zone->anchoredPosition.x - zone->sizeDelta.x / 2.0f) << "short of it";
}

struct LimitCase {
    const char* what;
    std::vector<std::pair<float, float>> signs;  ///< (metres, km/h); the level's limit is 60
    const char* says;
};

class LimitAheadTest : public HudTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(LimitAheadTest, TellsOnlyTheNextLowerLimitFromTheSpawn) {
    Play({.limitSigns = GetParam().signs});
    Step();
    EXPECT_EQ(Says("Hud Limit Ahead"), GetParam().says);
}

INSTANTIATE_TEST_SUITE_P(
    Signs, LimitAheadTest,
    ::testing::Values(
        LimitCase{"no sign: the level's one limit", {}, ""},
        LimitCase{"a lower limit ahead", {{500.0f, 40.0f}}, "Limit 40 in 470 m"},
        LimitCase{"the nearer of two", {{700.0f, 30.0f}, {400.0f, 50.0f}}, "Limit 50 in 370 m"},
        LimitCase{"a higher one", {{300.0f, 80.0f}}, ""},
        LimitCase{"not lower than the one passed", {{10.0f, 40.0f}, {300.0f, 50.0f}}, ""}));

TEST_F(HudTest, ALowerLimitIsToldFromAKilometreAhead) {
    Play({.limitSigns = {{780.0f, 40.0f}}});
    FrontAt(27.5f);
    EXPECT_EQ(Says("Hud Limit Ahead"), "Limit 40 in 750 m");
    FrontAt(779.0f);
    EXPECT_EQ(Says("Hud Limit Ahead"), "Limit 40 in 0 m");
    FrontAt(781.0f);
    EXPECT_EQ(Says("Hud Limit Ahead"), "") << "passed";
}

TEST(HudLabelsTest, DistancesReadAsOnTheLine) {
    const struct {
        float metres;
        const char* says;
    } cases[] = {{-3.0f, "0 m"},    {4.9f, "0 m"},      {5.0f, "10 m"},      {854.0f, "850 m"},
                 {994.0f, "990 m"}, {995.0f, "1.0 km"}, {1249.0f, "1.2 km"}, {12345.0f, "12.3 km"}};
    for (const auto& c : cases) {
        EXPECT_EQ(DistanceText(RoundedDistance(c.metres)), c.says) << c.metres << " m";
    }
}

// The pause screen over the level: a press where the HUD shows lands on the pause screen, and
// every screen that comes over the level is drawn after the HUD.
TEST_F(HudTest, TheHudIsUnderThePopupThePauseAndTheResultScreens) {
    Launch();
    const Ref<Canvas> hud = runtime().Find("GameplayCanvas/Hud Overlay")->GetComponent<Canvas>();
    ASSERT_TRUE(hud->overrideSorting) << "sorted as a layer of its own";
    EXPECT_GT(Popup()->gameObject().GetComponent<Canvas>()->sortingOrder, hud->sortingOrder);
    for (const char* screen : {"LevelFailMenu", "LevelCompleteMenu", "PauseMenu"}) {
        const Ref<GameObject> over = runtime().Find(std::string("GameplayCanvas/") + screen);
        EXPECT_GT(over->GetComponent<Canvas>()->sortingOrder, hud->sortingOrder) << screen;
    }
    EXPECT_GT(hud->sortingOrder,
              runtime().Find("GameplayCanvas")->GetComponent<Canvas>()->sortingOrder)
        << "over the gameplay screen's own labels";

    PressOk();
    gameplay().PauseGame();
    Frames(30);
    const UiSystem& ui = runtime().GetService<UiSystem>();
    const Ref<Text> label = Hud("Hud Next Stop")->GetComponent<Text>();
    ASSERT_FALSE(label->text.empty());
    const Rect at = label->rectTransform()->WorldRect();
    const UiHit hit = ui.HitTest({at.x + at.width / 2.0f, at.y + at.height / 2.0f});
    ASSERT_TRUE(hit.graphic);
    EXPECT_TRUE(hit.graphic->gameObject().Path().starts_with("GameplayCanvas/PauseMenu"))
        << hit.graphic->gameObject().Path();
}

}  // namespace
}  // namespace trainsim::game_test
