// A real mouse click in the window goes through the canvas mapping and the shared hit testing:
// answering the consent dialog on screen, then pressing Play opens the level selection.
#include <gtest/gtest.h>

#include <SDL.h>

#include "apps/game/Game.h"
#include "platform/Platform.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/desktop/overlays/DialogOverlay.h"
#include "platform/desktop/window/CanvasMapping.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"
#include "tests/platform/desktop/RunTrainsim.h"
#include "tests/platform/desktop/SmallWindow.h"

namespace trainsim::desktop::testing {
namespace {

// Boots the whole game in a 640 by 360 window and plays it with SDL mouse events. ClickAt has a
// canvas point turned into window events, pushes them on SDL's queue and runs a frame after each,
// so they arrive the way a player's click does. Active and RunUntil then watch the scene for the
// effect. The menu and the consent dialog take some frames to appear, so a test waits for them
// before it clicks.
class DesktopClick : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformOptions options;
        options.assetsDir = TRAINSIM_ASSETS_DIR;
        options.dataDir = FreshDir("click");
        options.registerGameTypes = RegisterGameTypes;
        std::vector<std::string> problems;
        platform = Platform::Create(options, problems);
        ASSERT_TRUE(problems.empty());
        DesktopOptions desktopOptions;
        desktopOptions.window.width = 640;
        desktopOptions.window.height = 360;
        Result<std::shared_ptr<DesktopBackend>> opened =
            DesktopBackend::Open(platform->runtime(), desktopOptions);
        ASSERT_TRUE(opened) << opened.error();
        backend = std::move(opened).value();
        game = std::make_unique<GameSession>(*platform);
        // The session exists and the backend is handed over before Boot, so both are in place when
        // the game starts.
        platform->UseBackend(backend);
        platform->Boot();
    }
    void TearDown() override {
        // The session and the backend were made from the platform, so they are let go before it.
        game.reset();
        backend.reset();
        platform.reset();
    }

    // Frames until `done`, at most `limit`.
    bool RunUntil(const std::function<bool()>& done, int limit) {
        // The condition is looked at after each frame, so at least one frame runs before a
        // positive limit can succeed. A limit of 600 is ten seconds of game time.
        for (int i = 0; i < limit; ++i) {
            platform->Frame(1.0 / 60.0);
            if (done()) {
                return true;
            }
        }
        return false;
    }

    void ClickAt(glm::vec2 canvasPoint) {
        // SDL_PushEvent copies the event, so the loop's own copy may go. The frame after each one
        // keeps the press and the release from landing in the same frame.
        for (SDL_Event event : LeftClickEvents(*backend, canvasPoint)) {
            SDL_PushEvent(&event);
            platform->Frame(1.0 / 60.0);
        }
    }

    bool Active(const char* path) {
        Ref<GameObject> object = platform->runtime().Find(path);
        return object && object->activeInHierarchy();
    }

    std::unique_ptr<Platform> platform;
    std::shared_ptr<DesktopBackend> backend;
    std::unique_ptr<GameSession> game;
};

TEST_F(DesktopClick, ClickingOkThenPlayOnScreenOpensTheLevelSelection) {
    auto& dialogs = platform->runtime().GetService<Dialogs>();
    ASSERT_TRUE(RunUntil(
        [&] { return dialogs.IsOpen() && Active("MainMenuCanvas/Main Menu/Play"); }, 60 * 10));
    const NativeDialog* consent = dialogs.Current();
    ASSERT_NE(consent, nullptr);
    const auto ok = std::find_if(consent->buttons.begin(), consent->buttons.end(),
                                 [](const DialogButton& b) { return b.label == "Ok"; });
    ASSERT_NE(ok, consent->buttons.end());
    const DialogLayout layout = LayOutDialog(*consent);
    // The layout's buttons are in the same order as the dialog's, so the index of Ok in one finds
    // its rectangle in the other.
    ClickAt(layout.buttons[static_cast<std::size_t>(ok - consent->buttons.begin())].Center());
    ASSERT_FALSE(dialogs.IsOpen()) << "the click on Ok did not answer the dialog";

    Ref<GameObject> play = platform->runtime().Find("MainMenuCanvas/Main Menu/Play");
    ASSERT_TRUE(play);
    const Rect rect = play->GetComponent<RectTransform>()->WorldRect();
    // Closed before the click, so finding it open afterwards is the click's doing.
    EXPECT_FALSE(Active("MainMenuCanvas/Level Selection"));
    // The player waits until the loading screen has gone and Play itself is under the pointer.
    auto& ui = platform->runtime().GetService<UiSystem>();
    ASSERT_TRUE(RunUntil(
        [&] {
            // Comparing addresses means that another control lying over Play counts as not ready
            // yet.
            const UiHit hit = ui.HitTest(rect.Center());
            return hit.selectable && &hit.selectable->gameObject() == play.Get();
        },
        60 * 10));
    ClickAt(rect.Center());
    EXPECT_TRUE(RunUntil([&] { return Active("MainMenuCanvas/Level Selection"); }, 5));
    EXPECT_GT(backend->framesPresented(), 10u);
}

TEST_F(DesktopClick, AClickBesideTheConsentDialogLeavesItOpen) {
    auto& dialogs = platform->runtime().GetService<Dialogs>();
    ASSERT_TRUE(RunUntil([&] { return dialogs.IsOpen(); }, 60 * 10));
    ASSERT_FALSE(dialogs.Current()->onDismiss) << "the consent dialog must be answered";
    // This is near a corner: at a scale of 640 / 1920 the click lands about 13 pixels in from two
    // window edges.
    ClickAt({40.0f, 40.0f});
    EXPECT_TRUE(dialogs.IsOpen());
}

}  // namespace
}  // namespace trainsim::desktop::testing
