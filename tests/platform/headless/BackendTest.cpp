// A backend joins the game at two points of every frame, devices before the step and the picture
// after it, and gives the platform its links, movies and sound from the moment it is installed
// until another takes its place or the platform goes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/FrameLoop.h"
#include "platform/Platform.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/movie/Movies.h"

namespace trainsim {
namespace {

using Journal = std::vector<std::string>;

class RecordingBackend : public Backend {
public:
    explicit RecordingBackend(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}
    ~RecordingBackend() override { journal_->push_back("gone"); }
    void PumpEvents() override { journal_->push_back("pump"); }
    void Present() override { journal_->push_back("present"); }
    void OpenUrl(const std::string& address) override { journal_->push_back("url " + address); }
    std::unique_ptr<MoviePlayer> CreateMoviePlayer() override {
        class Player : public MoviePlayer {
        public:
            explicit Player(std::shared_ptr<Journal> j) : journal(std::move(j)) {}
            Result<void> Play(const std::filesystem::path& path, const MovieOptions&) override {
                journal->push_back("movie " + path.filename().string());
                return {};
            }
            std::shared_ptr<Journal> journal;
        };
        return std::make_unique<Player>(journal_);
    }
    void StartAudio(AudioMixer&) override { journal_->push_back("sound on"); }
    void StopAudio() override { journal_->push_back("sound off"); }
    bool OverlayCovers() const override { return false; }
    Result<void> Screenshot(const std::filesystem::path&) override { return {}; }

private:
    std::shared_ptr<Journal> journal_;
};

// Notes the frame's step between the backend's two calls.
class StepMark : public Behaviour {
public:
    void Update() override { journal->push_back("update"); }
    std::shared_ptr<Journal> journal;
};

class BackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder of each test's own: the cases run side by side.
        assets = std::filesystem::path(::testing::TempDir()) /
                 (std::string("backend-test-") +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(assets / "scenes");
        std::filesystem::create_directories(assets / "movies");
        std::ofstream(assets / "scenes.json") << R"({"scenes": ["empty"]})";
        std::ofstream(assets / "scenes" / "empty.json") << R"({"objects": []})";
        std::ofstream(assets / "movies" / "intro.mp4") << "not really a movie";
        PlatformOptions options;
        options.assetsDir = assets;
        std::vector<std::string> errors;
        platform = Platform::Create(options, errors);
        ASSERT_TRUE(errors.empty()) << errors.front();
    }
    void TearDown() override {
        platform.reset();
        std::filesystem::remove_all(assets);
    }

    std::filesystem::path assets;
    std::unique_ptr<Platform> platform;
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
};

TEST_F(BackendTest, AFrameReadsTheDevicesThenStepsThenShowsThePicture) {
    RecordingBackend backend(journal);
    Runtime& runtime = platform->runtime();
    runtime.CreateObject("mark").AddComponent<StepMark>().journal = journal;
    RunFrame(backend, runtime, 1.0 / 60.0);
    RunFrame(backend, runtime, 1.0 / 60.0);
    EXPECT_EQ(*journal, (Journal{"pump", "update", "present", "pump", "update", "present"}));
}

TEST_F(BackendTest, TheInstalledBackendOpensTheLinksShowsTheMoviesAndPlaysTheSound) {
    platform->UseBackend(std::make_shared<RecordingBackend>(journal));
    Runtime& runtime = platform->runtime();
    EXPECT_TRUE(runtime.application().OpenURL("https://example.org/privacy"));
    EXPECT_FALSE(runtime.application().OpenURL("file:///etc/passwd")) << "checked before";
    EXPECT_TRUE(runtime.GetService<Movies>().PlayFullScreen("intro.mp4"));
    platform->Frame(1.0 / 60.0);
    EXPECT_EQ(*journal, (Journal{"sound on", "url https://example.org/privacy", "movie intro.mp4",
                                 "pump", "present"}));

    // Another backend takes over: the first stops its sound and goes.
    journal->clear();
    platform->UseBackend(std::make_shared<HeadlessBackend>(&runtime));
    EXPECT_EQ(*journal, (Journal{"sound off", "gone"}));
}

TEST_F(BackendTest, ThePlatformStopsItsBackendsSoundBeforeItGoes) {
    platform->UseBackend(std::make_shared<RecordingBackend>(journal));
    platform.reset();
    EXPECT_EQ(*journal, (Journal{"sound on", "sound off", "gone"}));
}

TEST_F(BackendTest, TheHeadlessBackendIsCoveredByAnOpenDialogAndHasNoPicture) {
    HeadlessBackend& backend = static_cast<HeadlessBackend&>(platform->backend());
    EXPECT_FALSE(backend.OverlayCovers());
    platform->runtime().GetService<Dialogs>().Show(
        {"Exit Game", "Leave?", {{"Yes", {}}, {"No", {}}}, {}});
    EXPECT_TRUE(backend.OverlayCovers());
    const Result<void> taken = backend.Screenshot(assets / "shot.png");
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error(), "there is no window to take a screenshot of");
}

}  // namespace
}  // namespace trainsim
