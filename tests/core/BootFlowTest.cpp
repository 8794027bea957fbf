// The whole start of the game on the shipped data: splash, main-menu state, game scene, main
// menu behind its loading overlay with the menu music.
#include "core/GameManager.h"
#include "core/MenuHandler.h"
#include "core/SoundManager.h"
#include "tests/core/GameTestKit.h"

namespace trainsim::game_test {
namespace {

class BootFlowTest : public GameTest {};

TEST_F(BootFlowTest, TheGameOpensOnTheMainMenuBehindTheOverlay) {
    Boot();
    ASSERT_TRUE(RunUntil([this] { return runtime().SceneIndex() == 1; }, 1.0));
    ASSERT_TRUE(MenuHandler::menuHandler);
    ASSERT_TRUE(MenuHandler::menuHandler->SpawnedMainMenu);
    EXPECT_EQ(GameManager::gameManager->CurrentState, GameState::MainMenu);
    EXPECT_TRUE(GameManager::gameManager->isLoading);
    EXPECT_TRUE(runtime().Find("Loading-Screen"));

    AudioSource& music = *SoundManager::soundManager->GameMusicAudioSource;
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(music.clip, SoundManager::soundManager->MenuMusicClip);
    EXPECT_FLOAT_EQ(music.volume, 1.0f);

    const double shown = runtime().time().time();
    ASSERT_TRUE(RunUntil([] { return !GameManager::gameManager->isLoading; }, 4.0));
    const double loading = runtime().time().time() - shown;
    EXPECT_GE(loading, 2.0 - kFrame);
    EXPECT_LE(loading, 3.5 + kFrame);
    Frame();
    EXPECT_FALSE(runtime().Find("Loading-Screen"));
    EXPECT_TRUE(MenuHandler::menuHandler->SpawnedMainMenu->activeInHierarchy());
    EXPECT_EQ(GameManager::gameManager->CurrentState, GameState::MainMenu);
    EXPECT_TRUE(Logged(LogLevel::Error).empty()) << Logged(LogLevel::Error).front();
}

TEST_F(BootFlowTest, TheTraceTellsTheStartInOrder) {
    Boot();
    ASSERT_TRUE(RunUntil([this] { return runtime().SceneIndex() == 1; }, 1.0));
    std::vector<std::string> seen;
    bool movie = false;  // the shipped build may retry a missing movie: its first try counts
    for (const Json& event : trace) {
        const std::string type = event.value("type", "");
        if (type == "movie" && !movie) {
            movie = true;
            seen.push_back("movie");
        } else if (type == "state") {
            seen.push_back("state " + event.at("to").get<std::string>());
        } else if (type == "scene") {
            seen.push_back("scene " + event.at("index").dump());
        } else if (type == "resource") {
            seen.push_back("overlay");
        } else if (type == "sound" && event.value("op", "") == "play") {
            seen.push_back("music");
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"scene 0", "movie", "state MainMenu", "scene 1",
                                              "overlay", "state MainMenu", "music"}));
}

}  // namespace
}  // namespace trainsim::game_test
