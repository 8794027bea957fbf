// Live play in a real window, driven with real X events (xdotool's clicks and keys, and the
// window manager's close message) through the consent dialog, the menus, level 1 with a pause and
// its Resume, to the level's end, while the journal is kept; its headless replay traces the same.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "apps/automation/CommandLine.h"
#include "apps/automation/HeadlessApp.h"
#include "apps/game/Game.h"
#include "platform/Platform.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/desktop/overlays/AdOverlay.h"
#include "platform/desktop/overlays/DialogOverlay.h"
#include "platform/desktop/window/CanvasMapping.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/replay/RecordingBackend.h"
#include "tests/apps/ReplayKit.h"
#include "tests/platform/desktop/RunTrainsim.h"

// Last: Xlib's macros (None, Bool) would break the headers above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace trainsim::desktop::testing {
namespace {

using trainsim::testing::GameEvents;
using trainsim::testing::Player;
using trainsim::testing::PlayerMove;
using trainsim::testing::ReplayHeadless;

// Long frames keep the software-drawn window cheap; the game supports up to 0.16 s.
constexpr double kDt = 1.0 / 15.0;
constexpr std::uint64_t kMaxFrames = 15 * 400;

class DesktopRecord : public ::testing::Test {
protected:
    void SetUp() override {
        folder = FreshDir("record");
        options.assetsDir = TRAINSIM_ASSETS_DIR;
        options.dataDir = folder / "data";
        options.registerGameTypes = RegisterGameTypes;
        options.simulateAds = true;
        options.traceSink = [this](const nlohmann::json& event) { trace.push_back(event); };
        std::vector<std::string> problems;
        platform = Platform::Create(options, problems);
        ASSERT_TRUE(problems.empty()) << problems.front();
        DesktopOptions desktopOptions;
        desktopOptions.window.width = 480;
        desktopOptions.window.height = 270;
        desktopOptions.live = true;  // the devices reach the game
        Result<std::shared_ptr<DesktopBackend>> opened =
            DesktopBackend::Open(platform->runtime(), desktopOptions);
        ASSERT_TRUE(opened) << opened.error();
        backend = std::move(opened).value();
        Runtime& runtime = platform->runtime();
        auto recording = RecordingBackend::Open(
            runtime, backend, folder / "journal.jsonl",
            LiveJournalHeader(runtime, options, std::string(automation::ProgramVersion()), {}));
        ASSERT_TRUE(recording) << recording.error();
        recorder = std::move(recording).value();
        runtime.trace().SetSink(recorder->Watch(options.traceSink));
        platform->UseBackend(recorder);
        game = std::make_unique<GameSession>(*platform);
        platform->Boot();

        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(SDL_GetWindowFromID(backend->window().id()), &info))
            << SDL_GetError();
        display = info.info.x11.display;
        window = info.info.x11.window;
    }
    void TearDown() override {
        game.reset();
        recorder.reset();
        backend.reset();
        platform.reset();
    }

    // Runs xdotool with `args` on the window; false when it did not.
    bool Xdotool(const std::string& args) {
        const std::string command = "xdotool " + args + " >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

    // A click as the player's mouse makes it, at a point of the canvas.
    bool ClickAt(glm::vec2 canvasPoint) {
        const glm::vec2 p =
            CanvasMapping::Fit(glm::vec2(backend->window().WindowSize())).ToWindow(canvasPoint);
        return Xdotool("mousemove --window " + std::to_string(window) + " " +
                       std::to_string(static_cast<int>(p.x)) + " " +
                       std::to_string(static_cast<int>(p.y)) + " click 1");
    }

    // The window manager's close: WM_DELETE_WINDOW, as a title bar's close button sends it.
    void CloseWindow() {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] =
            static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
    }

    static std::string KeyOf(const std::string& action) {
        if (action == "back") {
            return "Escape";
        }
        if (action == "brake") {
            return "space";
        }
        return action == "throttle-up" ? "w" : "s";
    }

    // Makes the player's move with real events; false when xdotool failed.
    bool Make(const PlayerMove& move) {
        switch (move.kind) {
            case PlayerMove::Kind::Answer: {
                const NativeDialog* open = platform->runtime().GetService<Dialogs>().Current();
                const DialogLayout layout = LayOutDialog(*open);
                for (std::size_t i = 0; i < open->buttons.size(); ++i) {
                    if (open->buttons[i].label == move.name) {
                        return ClickAt(layout.buttons[i].Center());
                    }
                }
                return false;
            }
            case PlayerMove::Kind::Click:
                return ClickAt(move.at);
            case PlayerMove::Kind::CloseAd:
                return ClickAt(AdCloseButtonRect().Center());
            case PlayerMove::Kind::Tap:
                return Xdotool("key " + KeyOf(move.name));
            case PlayerMove::Kind::Hold:
                return Xdotool("keydown " + KeyOf(move.name));
            case PlayerMove::Kind::LetGo:
                return Xdotool("keyup " + KeyOf(move.name));
            case PlayerMove::Kind::Close:
                CloseWindow();
                return true;
        }
        return false;
    }

    std::filesystem::path folder;
    PlatformOptions options;
    std::vector<nlohmann::json> trace;
    std::unique_ptr<Platform> platform;
    std::shared_ptr<DesktopBackend> backend;
    std::shared_ptr<RecordingBackend> recorder;
    std::unique_ptr<GameSession> game;
    Display* display = nullptr;
    ::Window window = 0;
};

TEST_F(DesktopRecord, ALiveSessionDrivenWithRealEventsReplaysHeadlessToTheSameTrace) {
    Runtime& runtime = platform->runtime();
    Player player;
    std::uint64_t frames = 0;
    int settle = 0;  // frames the player gives the window to deliver its last move
    while (!backend->CloseRequested() && frames < kMaxFrames) {
        player.Look(runtime);
        if (settle > 0) {
            --settle;
        } else if (const std::optional<PlayerMove> move = player.Next(runtime)) {
            ASSERT_TRUE(Make(*move)) << "xdotool failed at " << player.stage();
            settle = 2;
        }
        platform->Frame(kDt);
        ++frames;
    }
    ASSERT_TRUE(player.done()) << "the player got as far as " << player.stage() << " in " << frames
                               << " frames";
    runtime.Quit();
    recorder->Finish();
    ASSERT_TRUE(recorder->good());
    TearDown();  // one game session at a time: live play's ends before its replay starts

    const auto replay = ReplayHeadless(folder / "journal.jsonl", folder / "replay-trace.jsonl");
    ASSERT_EQ(replay.code, automation::exit_code::kHeld) << replay.err;
    const std::vector<std::string> live = GameEvents(trace);
    const std::vector<std::string> replayed = GameEvents(replay.trace);
    for (const char* state : {"\"to\":\"LevelPaused\"", "\"to\":\"LevelComplete\""}) {
        EXPECT_TRUE(std::any_of(live.begin(), live.end(), [&](const std::string& line) {
            return line.find(state) != std::string::npos;
        })) << state;
    }
    for (std::size_t i = 0; i < std::min(live.size(), replayed.size()); ++i) {
        ASSERT_EQ(replayed[i], live[i]) << "line " << i << " of the game's events";
    }
    EXPECT_EQ(replayed.size(), live.size());
}

}  // namespace
}  // namespace trainsim::desktop::testing
