// Full-screen movies: which files play, which names are refused, what the player is given, and
// the trace line of every call.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/headless/HeadlessMoviePlayer.h"
#include "platform/movie/Movies.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {
namespace {

// Keeps what it was asked to play and answers as told.
class FakePlayer : public MoviePlayer {
public:
    struct Call {
        std::filesystem::path path;
        MovieOptions options;
    };
    Result<void> Play(const std::filesystem::path& path, const MovieOptions& options) override {
        calls->push_back({path, options});
        if (fail) {
            throw std::runtime_error("decoder lost");
        }
        if (!answer) {
            return Failure{"the screen is busy"};
        }
        return {};
    }

    std::shared_ptr<std::vector<Call>> calls = std::make_shared<std::vector<Call>>();
    bool answer = true;
    bool fail = false;
};

class MoviesTest : public ::testing::Test {
protected:
    MoviesTest() {
        std::filesystem::remove_all(assets);
        std::filesystem::create_directories(assets / "movies" / "folder.mp4");
        std::ofstream(assets / "movies" / "intro.mp4", std::ios::binary) << "not really a movie";
        std::ofstream(assets / "movies" / "empty.mp4", std::ios::binary);
        std::ofstream(assets / "secret.mp4", std::ios::binary) << "outside the movies";
        runtime.trace().SetSink([this](const nlohmann::json& event) {
            if (event["type"] == "movie") {
                movies.push_back({{"file", event["file"]}, {"played", event["played"]}});
            }
        });
        runtime.log().AddSink([this](LogLevel level, const std::string& text) {
            if (level != LogLevel::Info) {
                logged.push_back(text);
            }
        });
        service.SetPlayer(std::make_unique<HeadlessMoviePlayer>());
    }
    ~MoviesTest() override { std::filesystem::remove_all(assets); }

    // Each test runs in a process of its own, side by side with the others: a folder each.
    const std::filesystem::path assets =
        std::filesystem::path(::testing::TempDir()) /
        ("movies-test-assets-" + std::to_string(::getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Runtime runtime;
    Movies& service = AddMovies(runtime, assets);
    std::vector<nlohmann::json> movies;  ///< the trace's movie lines, without frame and time
    std::vector<std::string> logged;
};

TEST_F(MoviesTest, TheHeadlessPlayerPlaysFilesThatAreThereAndNotEmpty) {
    struct Case {
        const char* file;
        bool played;
        const char* reason;  ///< what the player says when it cannot
    };
    const Case cases[] = {{"intro.mp4", true, ""},
                          {"missing.mp4", false, "no such movie file"},
                          {"empty.mp4", false, "the movie file is empty"},
                          {"folder.mp4", false, "no such movie file"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        movies.clear();
        const Result<void> shown = service.PlayFullScreen(c.file, {});
        EXPECT_EQ(shown.ok(), c.played);
        if (!shown) {
            EXPECT_NE(shown.error().find(c.file), std::string::npos) << shown.error();
            EXPECT_NE(shown.error().find(c.reason), std::string::npos) << shown.error();
        }
        EXPECT_EQ(movies, (std::vector<nlohmann::json>{{{"file", c.file}, {"played", c.played}}}));
    }
    EXPECT_TRUE(logged.empty());
}

TEST_F(MoviesTest, NamesThatAreNotPlainFileNamesAreRefused) {
    auto player = std::make_unique<FakePlayer>();
    const auto calls = player->calls;
    service.SetPlayer(std::move(player));
    const char* refused[] = {
        "../secret.mp4", "sub/intro.mp4", "/tmp/intro.mp4", "..\\secret.mp4", "..", ".", ""};
    for (const char* file : refused) {
        SCOPED_TRACE(file);
        movies.clear();
        logged.clear();
        const Result<void> shown = service.PlayFullScreen(file, {});
        ASSERT_FALSE(shown);
        EXPECT_EQ(movies, (std::vector<nlohmann::json>{{{"file", file}, {"played", false}}}));
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find("refused"), std::string::npos) << logged[0];
        EXPECT_NE(logged[0].find(shown.error()), std::string::npos) << "the log says the same";
    }
    EXPECT_TRUE(calls->empty()) << "the player never sees a refused name";
    // A name with dots inside is still a plain file name.
    EXPECT_TRUE(service.PlayFullScreen("intro..final.mp4", {}));
}

TEST_F(MoviesTest, TheInstalledPlayerGetsThePathAndTheOptions) {
    auto player = std::make_unique<FakePlayer>();
    FakePlayer& fake = *player;
    const auto calls = player->calls;
    service.SetPlayer(std::move(player));

    MovieOptions options;
    options.background = Color::White();
    options.cancelOnInput = true;
    options.scaling = MovieOptions::Scaling::AspectFill;
    EXPECT_TRUE(service.PlayFullScreen("splash.mp4", options));
    ASSERT_EQ(calls->size(), 1u);
    EXPECT_EQ((*calls)[0].path, assets / "movies" / "splash.mp4");
    EXPECT_EQ((*calls)[0].options.background, Color::White());
    EXPECT_TRUE((*calls)[0].options.cancelOnInput);
    EXPECT_FALSE((*calls)[0].options.showControls);
    EXPECT_EQ((*calls)[0].options.scaling, MovieOptions::Scaling::AspectFill);

    fake.answer = false;
    const Result<void> refused = service.PlayFullScreen("splash.mp4");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "movie \"splash.mp4\" could not be shown from " +
                                   (assets / "movies").string() + ": the screen is busy");
    EXPECT_TRUE(logged.empty()) << "the caller decides whether to say so";
    fake.fail = true;
    const Result<void> thrown = service.PlayFullScreen("splash.mp4");
    ASSERT_FALSE(thrown);
    EXPECT_NE(thrown.error().find("decoder lost"), std::string::npos) << thrown.error();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("decoder lost"), std::string::npos);
    EXPECT_EQ(movies.back(), (nlohmann::json{{"file", "splash.mp4"}, {"played", false}}));

    service.SetPlayer(std::make_unique<HeadlessMoviePlayer>());  // back to the headless player
    EXPECT_TRUE(service.PlayFullScreen("intro.mp4"));
    EXPECT_FALSE(service.PlayFullScreen("splash.mp4"));
}

TEST_F(MoviesTest, WithoutAPlayerAMovieIsRefusedAndSaidSo) {
    service.SetPlayer(nullptr);
    EXPECT_FALSE(service.PlayFullScreen("intro.mp4"));
    EXPECT_EQ(movies.back(), (nlohmann::json{{"file", "intro.mp4"}, {"played", false}}));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("no screen"), std::string::npos) << logged[0];
}

TEST_F(MoviesTest, AddingTheServiceAgainFindsTheSameOne) {
    EXPECT_EQ(&AddMovies(runtime, "/elsewhere"), &service);
    EXPECT_EQ(service.directory(), assets / "movies");
}

}  // namespace
}  // namespace trainsim
