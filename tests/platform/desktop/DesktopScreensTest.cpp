// The screens as drawn: a locked level's padlock shows on its button and goes with the lock, a
// button lights up under the pointer and sinks while held, and at a 4:3 window the objective's
// shade darkens the whole window, letterbox bands included.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>

#include "apps/automation/Builtins.h"
#include "apps/automation/Registry.h"
#include "apps/automation/Runner.h"
#include "apps/automation/ScenarioFile.h"
#include "apps/game/Game.h"
#include "platform/Platform.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/desktop/window/CanvasMapping.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "tests/platform/desktop/PictureFile.h"
#include "tests/platform/desktop/RunTrainsim.h"

namespace trainsim::desktop::testing {
namespace {

const std::filesystem::path kScreenScenarios(TRAINSIM_DESKTOP_SCENARIOS);

// The shipped game in a window of the given size, played up to the end of a scenario.
class ScreensWindow : public ::testing::Test {
protected:
    // Each ASSERT here leaves only this method, so the tests check HasFatalFailure before they use
    // the members. The backend is in place before the runner boots the platform, so the whole
    // scenario is played with the window attached.
    void Open(int width, int height, const std::filesystem::path& scenario) {
        PlatformOptions options;
        options.assetsDir = TRAINSIM_ASSETS_DIR;
        options.registerGameTypes = RegisterGameTypes;
        std::vector<std::string> problems;
        platform = Platform::Create(options, problems);
        ASSERT_TRUE(problems.empty());
        game = std::make_unique<GameSession>(*platform);
        platform->runtime().application().SetQualityLevel(0);
        DesktopOptions desktopOptions;
        desktopOptions.window.width = width;
        desktopOptions.window.height = height;
        Result<std::shared_ptr<DesktopBackend>> opened =
            DesktopBackend::Open(platform->runtime(), desktopOptions);
        ASSERT_TRUE(opened) << opened.error();
        backend = std::move(opened).value();
        platform->UseBackend(backend);

        // The built-in and the game's own steps must both be registered before CheckScenario,
        // which looks the scenario's steps up in this registry.
        automation::Registry registry;
        automation::RegisterBuiltins(registry);
        RegisterGameSteps(registry);
        // Reading and checking both add to this list, so the one emptiness check after them covers
        // the two.
        std::vector<automation::Problem> found;
        auto json = automation::ReadScenarioFile(scenario, found);
        ASSERT_TRUE(json.has_value());
        const auto steps = automation::CheckScenario(*json, registry, platform->types(), found);
        ASSERT_TRUE(found.empty());
        automation::Runner runner(*platform, registry, {});
        ASSERT_TRUE(runner.Boot().ok);
        ASSERT_TRUE(runner.Run(steps.steps).ok);
    }

    // The file is read back into memory at once, so pictures taken earlier can be compared with
    // later ones. A failed screenshot fails the test but gives an empty Picture instead of
    // stopping it.
    Picture Take(const char* name) {
        const auto file = FreshDir("screens") / name;
        const Result<void> taken = backend->Screenshot(file);
        EXPECT_TRUE(taken) << taken.error();
        return ReadPng(file).value_or(Picture{});
    }

    // An object's rect in window pixels, whole pixels inside it.
    struct Box {
        int x0, y0, x1, y1;
    };
    // Maps the object's rect from the canvas to the window. The low edges round up and the high
    // edges down, so that pixels cut by an edge are left out: from 10.3 to 20.7 gives x0 = 11 and
    // x1 = 20, which is pixels 11 to 19, as x1 and y1 are exclusive.
    Box WindowBox(const std::string& path) {
        const Ref<GameObject> object = platform->runtime().Find(path);
        EXPECT_TRUE(object) << path;
        const Rect r = object->GetComponent<RectTransform>()->WorldRect();
        const CanvasMapping mapping =
            CanvasMapping::Fit(glm::vec2(backend->window().DrawableSize()));
        const glm::vec2 lo = mapping.ToWindow(r.Min());
        const glm::vec2 hi = mapping.ToWindow(r.Min() + r.Size());
        return {static_cast<int>(std::ceil(lo.x)), static_cast<int>(std::ceil(lo.y)),
                static_cast<int>(hi.x), static_cast<int>(hi.y)};
    }

    std::unique_ptr<Platform> platform;
    std::unique_ptr<GameSession> game;
    std::shared_ptr<DesktopBackend> backend;
};

struct Mean {
    double r = 0, g = 0, b = 0;
    // The weights add up to 1, so the result stays on the 0 to 255 scale of the channels.
    double Luminance() const { return 0.299 * r + 0.587 * g + 0.114 * b; }
};

// Averages red, green and blue over x0 to x1 and y0 to y1, the ends excluded. The box is cut to
// the picture, and one with no pixels left gives zeros, not a division by zero.
Mean MeanIn(const Picture& p, int x0, int y0, int x1, int y1) {
    Mean m;
    double n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, p.height); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, p.width); ++x) {
            // Pixels lie row after row, four bytes each; the fourth is not read.
            const std::uint8_t* c = &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
            m.r += c[0];
            m.g += c[1];
            m.b += c[2];
            n += 1;
        }
    }
    if (n > 0) {
        m.r /= n;
        m.g /= n;
        m.b /= n;
    }
    return m;
}

// The share, from 0 to 1, of the box's pixels that differ clearly between two pictures. Unlike
// MeanIn it does not cut the box, and it finds pixels in both by the width of a, so the pictures
// must be of one size and the box inside them.
double ChangedShare(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
    double changed = 0;
    double n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 4;
            int d = 0;
            for (int k = 0; k < 3; ++k) {
                d = std::max(d, std::abs(int(a.rgba[i + k]) - int(b.rgba[i + k])));
            }
            // The largest change of the three channels decides: from (200, 160, 40) to (190, 130,
            // 40) the changes are 10, 30 and 0, so d is 30 and the pixel counts. Changes of 24 or
            // less are taken as noise.
            changed += d > 24;
            n += 1;
        }
    }
    return n > 0 ? changed / n : 0.0;
}

TEST_F(ScreensWindow, ALockedLevelButtonShowsAGoldenLockThatGoesOnceTheLevelOpens) {
    Open(640, 360, kScreenScenarios / "level-selection-three-open.json");
    ASSERT_FALSE(HasFatalFailure());
    const std::string levels = "MainMenuCanvas/Level Selection/Levels/";
    const Box lock = WindowBox(levels + "Level 5/Lock");
    ASSERT_GT(lock.x1 - lock.x0, 10) << "big enough to see at 640x360";
    const Picture locked = Take("locked.png");

    const Mean seen = MeanIn(locked, lock.x0, lock.y0, lock.x1, lock.y1);
    // In a grey the channels are about equal, so a lead of 40 for red over blue tells gold from
    // it.
    EXPECT_GT(seen.r, seen.b + 40.0) << "a golden padlock, not the grey of the button";

    // Open the level: its padlock goes, and the picture changes where it was.
    platform->runtime().Find(levels + "Level 5")->GetComponent<Button>()->SetInteractable(true);
    // One step lets the game act on the change before the lock and the picture are looked at.
    platform->runtime().Step(1.0 / 60.0);
    EXPECT_FALSE(platform->runtime().Find(levels + "Level 5/Lock")->activeSelf());
    const Picture open = Take("open.png");
    EXPECT_GT(ChangedShare(locked, open, lock.x0, lock.y0, lock.x1, lock.y1), 0.3);

    // An open level never had one.
    const Box first = WindowBox(levels + "Level 1/Lock");
    // This reads the first picture again, at the place where level 1's own lock would be.
    const Mean none = MeanIn(locked, first.x0, first.y0, first.x1, first.y1);
    EXPECT_LT(none.r, none.g) << "level 1 shows its green face where a lock would be";
}

TEST_F(ScreensWindow, AButtonLightsUpUnderThePointerAndSinksWhileHeld) {
    Open(640, 360, kScreenScenarios / "level-selection-three-open.json");
    ASSERT_FALSE(HasFatalFailure());
    const Box button = WindowBox("MainMenuCanvas/Level Selection/Levels/Level 1");
    // The left part of the face, clear of the number in the middle.
    auto face = [&](const Picture& p) {
        const int w = button.x1 - button.x0;
        const int h = button.y1 - button.y0;
        // For a face of 100 by 50 pixels this is x from 10 to 33 and y from 12 to 30, counted from
        // its corner.
        return MeanIn(p, button.x0 + w / 10, button.y0 + h / 4, button.x0 + w / 3,
                      button.y0 + h * 3 / 5)
            .Luminance();
    };
    // Queues a mouse event as SDL would and runs one frame to handle it, so a picture taken next
    // shows its effect.
    auto send = [&](Uint32 type, glm::vec2 at) {
        SDL_Event event{};
        event.type = type;
        // The members of SDL_Event share their memory, so only the one that belongs to the type is
        // filled in.
        if (type == SDL_MOUSEMOTION) {
            event.motion.windowID = backend->window().id();
            event.motion.x = static_cast<Sint32>(at.x);
            event.motion.y = static_cast<Sint32>(at.y);
        } else {
            event.button.windowID = backend->window().id();
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = SDL_PRESSED;
            event.button.x = static_cast<Sint32>(at.x);
            event.button.y = static_cast<Sint32>(at.y);
        }
        SDL_PushEvent(&event);
        platform->Frame(1.0 / 60.0);
    };
    const glm::vec2 centre{static_cast<float>(button.x0 + button.x1) * 0.5f,
                           static_cast<float>(button.y0 + button.y1) * 0.5f};

    // The pointer is first put in the window's corner, off the button, to get the plain look that
    // the other two are measured against.
    send(SDL_MOUSEMOTION, {2.0f, 2.0f});
    const double normal = face(Take("normal.png"));
    send(SDL_MOUSEMOTION, centre);
    const double hovered = face(Take("hovered.png"));
    // The press comes where the pointer already rests and is not let go, so the button is still
    // held when the picture is taken.
    send(SDL_MOUSEBUTTONDOWN, centre);
    const double held = face(Take("held.png"));
    EXPECT_GT(hovered, normal + 8.0) << "lighter under the pointer";
    EXPECT_LT(held, normal - 8.0) << "darker while held down";
}

TEST_F(ScreensWindow, AtFourByThreeTheObjectivesShadeDarkensTheWholeWindow) {
    Open(640, 480, kScreenScenarios / "level-one-objective.json");
    ASSERT_FALSE(HasFatalFailure());
    const Ref<GameObject> popup = platform->runtime().Find("Dialoug Popup");
    ASSERT_TRUE(popup && popup->activeInHierarchy());
    const Picture shaded = Take("shaded.png");
    // The test runs no frame between the two pictures, so the popup is the only thing it changes.
    popup->SetActive(false);
    const Picture clear = Take("clear.png");
    ASSERT_EQ(shaded.height, 480);

    // The canvas fills the width and leaves a band of 60 rows above and below it; each band,
    // in each third of its width, is darker under the shade.
    const int band = (480 - 640 * 9 / 16) / 2;
    // The bands start at rows 0 and 420, as 640 * 9 / 16 is 360 and half of the other 120 rows is
    // 60.
    for (const int top : {0, 480 - band}) {
        for (int third = 0; third < 3; ++third) {
            SCOPED_TRACE(::testing::Message() << "band at " << top << ", third " << third);
            // Whole-number division gives edges at 0, 213, 426 and 640, so the thirds meet without
            // gap or overlap.
            const int x0 = third * 640 / 3;
            const int x1 = (third + 1) * 640 / 3;
            // Two rows are left off at each end, which keeps the canvas's edge out of the mean:
            // rows 2 to 57 in the upper band.
            const double with = MeanIn(shaded, x0, top + 2, x1, top + band - 2).Luminance();
            const double without = MeanIn(clear, x0, top + 2, x1, top + band - 2).Luminance();
            // A band that was dark anyway would prove little; at 30 the shade has to bring it
            // below 22.5.
            EXPECT_GT(without, 30.0) << "the level shows there without the popup";
            EXPECT_LT(with, without * 0.75);
        }
    }
}

}  // namespace
}  // namespace trainsim::desktop::testing
