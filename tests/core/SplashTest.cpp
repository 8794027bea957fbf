// The boot splash: which movie the identifier picks, the bounded retries, and the way on to
// the main-menu state and the game scene.
#include <fstream>

#include "core/GameManager.h"
#include "core/VideoSplashScreen.h"
#include "tests/core/GameTestKit.h"

namespace trainsim::game_test {
namespace {

// Checks the boot splash at two levels: the choice of movie is called directly with a table of
// identifiers, and whole boots are run on prepared assets to see what becomes of that choice. A
// boot test sets up its assets first, boots under an identifier, runs frames until scene 1 is up,
// and then reads the movie, state and log records. In the table an empty optional means that the
// identifier picks no movie.
struct MovieCase {
    std::string identifier;
    std::optional<std::string> movie;
};

void PrintTo(const MovieCase& c, std::ostream* os) {
    *os << '"' << c.identifier << '"';
}

class MovieTable : public ::testing::TestWithParam<MovieCase> {};

TEST_P(MovieTable, TheFirstBrandWordInTableOrderWins) {
    // Both sides are optionals, so a nullopt row passes only if nothing was picked. The rows with
    // Vostrel and BRONTAL show that the match is case-sensitive.
    EXPECT_EQ(VideoSplashScreen::MovieFor(GetParam().identifier), GetParam().movie);
}

INSTANTIATE_TEST_SUITE_P(Identifiers, MovieTable,
                         ::testing::Values(MovieCase{"com.vostrel.trainsim", "vostrel.mp4"},
                                           MovieCase{"com.brontal.trainsim", "brontal.mp4"},
                                           MovieCase{"com.pimsett.trainsim", "pimsett.mp4"},
                                           // Table order, not the order in the identifier.
                                           MovieCase{"com.brontal.vostrel", "vostrel.mp4"},
                                           MovieCase{"com.pimsett.brontal", "brontal.mp4"},
                                           MovieCase{"com.Vostrel.trainsim", std::nullopt},
                                           MovieCase{"com.BRONTAL.game", std::nullopt},
                                           MovieCase{"com.example.trainsim", std::nullopt},
                                           MovieCase{"", std::nullopt}));

class SplashTest : public GameTest {
protected:
    void WriteMovie(const std::string& file) {
        // An output stream does not create missing folders, and one test removes this one before
        // it boots. The text written is no real video: the tests need the file to be present, not
        // decodable.
        std::filesystem::create_directories(assets / "movies");
        std::ofstream(assets / "movies" / file) << "a movie";
    }

    void BootAs(const std::string& identifier) {
        Boot([&](PlatformOptions& o) { o.identifier = identifier; });
    }

    // Frames until the game scene is up; the splash takes a few frames at most.
    bool ReachTheGameScene() {
        // Gives false when the limit runs out first, so callers assert the result before they read
        // the trace.
        return RunUntil([this] { return runtime().SceneIndex() == 1; }, 1.0);
    }
};

TEST_F(SplashTest, APresentMovieIsPlayedOnceThenTheMenuStateAndTheGameScene) {
    CopyAssets();
    for (const char* file : {"vostrel.mp4", "brontal.mp4", "pimsett.mp4"}) {
        WriteMovie(file);
    }
    // With all three files in place a wrong pick would play as well, so the file name in the trace
    // is what proves that vostrel wins although brontal comes first in the identifier.
    BootAs("com.brontal.vostrel");
    ASSERT_TRUE(ReachTheGameScene());
    const auto movies = Traced("movie");
    ASSERT_EQ(movies.size(), 1u);
    EXPECT_EQ(movies[0].at("file"), "vostrel.mp4");
    EXPECT_EQ(movies[0].at("played"), true);

    const auto states = Traced("state");
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states[0].at("from"), "Initialization_VideoSplash");
    EXPECT_EQ(states[0].at("to"), "MainMenu");
    EXPECT_TRUE(Logged(LogLevel::Warning).empty());
}

TEST_F(SplashTest, AnIdentifierWithoutABrandPlaysNothing) {
    BootAs("com.example.trainsim");
    ASSERT_TRUE(ReachTheGameScene());
    EXPECT_TRUE(Traced("movie").empty());
    EXPECT_EQ(GameManager::gameManager->CurrentState, GameState::MainMenu);
}

TEST_F(SplashTest, AMissingMovieIsTriedThreeTimesThenSkippedWithALineNamingIt) {
    CopyAssets();
    std::filesystem::remove_all(assets / "movies");
    BootAs("com.pimsett.trainsim");
    ASSERT_TRUE(ReachTheGameScene());
    const auto movies = Traced("movie");
    // Failed tries are traced too, so the number of records is the number of attempts.
    ASSERT_EQ(movies.size(), static_cast<std::size_t>(VideoSplashScreen::kMaxPlayAttempts));
    for (const Json& movie : movies) {
        EXPECT_EQ(movie.at("file"), "pimsett.mp4");
        EXPECT_EQ(movie.at("played"), false);
    }
    const auto warnings = Logged(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("pimsett.mp4"), std::string::npos) << warnings[0];
    EXPECT_EQ(GameManager::gameManager->CurrentState, GameState::MainMenu);
}

TEST_F(SplashTest, AMovieThatPlaysOnALaterTryEndsTheRetries) {
    CopyAssets();
    std::filesystem::remove_all(assets / "movies");
    BootAs("com.vostrel.trainsim");
    // Stops as soon as the first try is traced. The file written next is then there for the second
    // try, which gives two records, the first failed and the second played, and no warning.
    ASSERT_TRUE(RunUntil([this] { return !Traced("movie").empty(); }, 1.0));
    WriteMovie("vostrel.mp4");  // after the first try failed
    ASSERT_TRUE(ReachTheGameScene());
    const auto movies = Traced("movie");
    ASSERT_EQ(movies.size(), 2u);
    EXPECT_EQ(movies[1].at("played"), true);
    EXPECT_TRUE(Logged(LogLevel::Warning).empty());
}

TEST_F(SplashTest, TheSplashWaitsForTheGameStateOwner) {
    CopyAssets();
    // The owner starts inactive, so it has not registered when the splash looks for it.
    Json boot = Json::parse(std::ifstream(assets / "scenes" / "boot.json"));
    // The stream given to the parser was a temporary, closed when that statement ended, so the
    // same file can be written again below.
    for (Json& object : boot.at("objects")) {
        if (object.at("name") == "GameManager") {
            object["active"] = false;
        }
    }
    std::ofstream(assets / "scenes" / "boot.json") << boot.dump();
    BootAs("com.example.trainsim");
    // Far more frames than the splash needs when the owner is there, so staying in scene 0 without
    // a state change shows that it is waiting.
    Frames(30);
    EXPECT_EQ(runtime().SceneIndex(), 0);
    EXPECT_TRUE(Traced("state").empty());

    runtime().Find("GameManager")->SetActive(true);
    ASSERT_TRUE(ReachTheGameScene());
    EXPECT_EQ(GameManager::gameManager->PreviousState, GameState::MainMenu);
}

}  // namespace
}  // namespace trainsim::game_test
