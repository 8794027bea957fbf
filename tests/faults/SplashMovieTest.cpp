// The splash movie missing or empty: the game still reaches its main menu with the player's
// progress, and names the movie it could not play once.
#include "tests/faults/FaultTestKit.h"

namespace trainsim::fault_test {
namespace {

// Each row is one way of damaging a movie file. The shared test learns from a first run's trace
// which movie was played, shuts the game down, lets the row's function damage that file, then
// restarts on the same data folder and compares progress.
struct BrokenMovie {
    const char* name;
    void (*spoil)(const std::filesystem::path& movie);
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const BrokenMovie& row, std::ostream* out) {
    *out << row.name;
}

class SplashMovieTest : public FaultTest, public ::testing::WithParamInterface<BrokenMovie> {};

TEST_P(SplashMovieTest, TheMenuComesUpWithTheProgressAndTheMovieIsNamedOnce) {
    // The spoiler deletes or truncates a file under `assets`, so this has to come first.
    CopyAssets();
    const Progress saved = BootAndPlay();
    const auto played = Traced("movie");
    ASSERT_FALSE(played.empty());
    ASSERT_EQ(played[0].at("played"), true) << "the shipped movie plays";
    const std::string movie = played[0].at("file");
    session.reset();
    platform.reset();
    GetParam().spoil(assets / "movies" / movie);

    EXPECT_EQ(Restart(), saved);
    const auto complaints = Complaints();
    ASSERT_EQ(complaints.size(), 1u) << complaints.front();
    EXPECT_NE(complaints[0].find(movie), std::string::npos) << complaints[0];
    for (const Json& event : Traced("movie")) {
        EXPECT_EQ(event.at("played"), false);
    }
    Play(1.0);
    Press("Main Menu/Shop");
    Press("Shop/Back");
    EXPECT_TRUE(MenuUp());
    // Still one after more play and a shop visit: the complaint is not repeated.
    EXPECT_EQ(Complaints().size(), 1u);
}

// "empty" leaves a zero-byte file that still exists, unlike "missing".
INSTANTIATE_TEST_SUITE_P(
    Movies, SplashMovieTest,
    ::testing::Values(
        BrokenMovie{"missing", [](const std::filesystem::path& m) { std::filesystem::remove(m); }},
        BrokenMovie{"empty",
                    [](const std::filesystem::path& m) { std::filesystem::resize_file(m, 0); }}),
    [](const ::testing::TestParamInfo<BrokenMovie>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace trainsim::fault_test
