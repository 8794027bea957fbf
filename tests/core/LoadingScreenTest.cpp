// The loading overlay: how long it marks the game as loading, what its closing sets, and two
// overlays sharing one flag.
#include <algorithm>
#include <cmath>

#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/LoadingHandler.h"
#include "core/MenuHandler.h"
#include "platform/runtime/Assets.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "tests/core/GameTestKit.h"

namespace trainsim::game_test {
namespace {

class LoadingScreenTest : public GameTest {
protected:
    void SetUp() override {
        // The game scene's own start-up overlay first closes, so each test starts quiet.
        StartInGameScene();
        ASSERT_TRUE(RunUntil([] { return !GameManager::gameManager->isLoading; }, 4.0));
        Frame();
        ASSERT_FALSE(runtime().Find("Loading-Screen"));
    }

    GameManager& manager() { return *GameManager::gameManager; }

    Ref<GameObject> Overlay() {
        return runtime().GetService<Assets>().InstantiateResource("Loading-Screen");
    }

    // Game seconds until `overlay` has gone inactive.
    double SecondsUp(const Ref<GameObject>& overlay) {
        const double from = runtime().time().time();
        EXPECT_TRUE(RunUntil([&] { return !overlay || !overlay->activeInHierarchy(); }, 5.0));
        return runtime().time().time() - from;
    }
};

TEST_F(LoadingScreenTest, TheOverlayStaysARandomTwoToThreeAndAHalfSecondsSetByTheSeed) {
    // The seconds each of `count` overlays in a row stays, with the game's random source
    // seeded with `seed`.
    const auto stays = [this](std::uint64_t seed, int count) {
        runtime().random().Seed(seed);
        std::vector<double> seconds;
        for (int run = 0; run < count; ++run) {
            const Ref<GameObject> overlay = Overlay();
            EXPECT_TRUE(manager().isLoading);
            seconds.push_back(SecondsUp(overlay));
            EXPECT_FALSE(manager().isLoading);
            Frame();
            EXPECT_FALSE(overlay) << "the overlay destroys itself";
        }
        return seconds;
    };
    const std::vector<double> first = stays(1, 5);
    for (const double up : first) {
        // Closed in the first frame at or past its time.
        EXPECT_GE(up, LoadingHandler::kMinSeconds);
        EXPECT_LE(up, LoadingHandler::kMaxSeconds + kFrame + 1e-9);
    }
    const auto [shortest, longest] = std::minmax_element(first.begin(), first.end());
    EXPECT_GT(*longest - *shortest, 2 * kFrame) << "each overlay draws its own time";
    // Times a clock apart only by rounding are the same.
    const auto same = [](const std::vector<double>& a, const std::vector<double>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](double x, double y) { return std::abs(x - y) < 1e-6; });
    };
    EXPECT_TRUE(same(stays(1, 5), first)) << "the same seed, the same times";
    EXPECT_FALSE(same(stays(2, 5), first)) << "another seed, other times";
}

TEST_F(LoadingScreenTest, ClosingInGameplaySetsInGameplayAndElsewhereLeavesIt) {
    struct Case {
        GameState state;
        bool before;
        bool after;
    };
    for (const Case c :
         {Case{GameState::Gameplay, false, true}, Case{GameState::LevelComplete, false, false},
          Case{GameState::LevelFailed, true, true}, Case{GameState::MainMenu, false, false}}) {
        manager().ChangeGameState(c.state);
        GameConstants::isInGameplay = c.before;
        SecondsUp(Overlay());
        EXPECT_EQ(GameConstants::isInGameplay, c.after) << Encode(c.state);
    }
}

TEST_F(LoadingScreenTest, TwoOverlaysShareTheFlagAndTheFirstToCloseClearsIt) {
    const Ref<GameObject> first = Overlay();
    Frames(30);
    const Ref<GameObject> second = Overlay();
    SecondsUp(first);
    EXPECT_FALSE(manager().isLoading);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->activeInHierarchy()) << "the second is still shown";
    SecondsUp(second);
    EXPECT_FALSE(manager().isLoading);
}

TEST_F(LoadingScreenTest, TheOverlaySitsAboveEveryOtherCanvasAndBlocksClicks) {
    const Ref<GameObject> overlay = Overlay();
    // The main menu's Play button lies under it; the topmost hit there is the overlay.
    const Ref<GameObject> play = runtime().Find("MainMenuCanvas/Main Menu/Play");
    ASSERT_TRUE(play);
    const Ref<Graphic> hit = runtime().GetService<UiSystem>().Raycast(
        play->GetComponent<RectTransform>()->WorldRect().Center());
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->gameObject().Root(), overlay.Get());
}

TEST_F(LoadingScreenTest, BeforeAnyStateChangeButTheSplashsTheOverlayShowsTheMenu) {
    // The state fields as the splash leaves them: only its own change has happened.
    manager().ChangeGameState(GameState::Initialization_VideoSplash);
    manager().ChangeGameState(GameState::MainMenu);
    ASSERT_EQ(manager().PreviousState, GameState::Initialization_VideoSplash);
    ClearTrace();
    SecondsUp(Overlay());
    // This overlay, then the menu shown again behind its own.
    EXPECT_EQ(Matching(Traced("resource"), {{"name", "Loading-Screen"}}).size(), 2u);
    EXPECT_EQ(Matching(Traced("state"), {{"to", "MainMenu"}}).size(), 1u);
}

}  // namespace
}  // namespace trainsim::game_test
