// A pulsing button over a still picture: the window draws only the button's part of it, every
// other frame, and what it shows is what a whole picture would show. Any other change, or a
// scene object moving, draws the whole picture again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "platform/camera/Camera.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/desktop/gl/Screenshot.h"
#include "platform/runtime/MeshRenderer.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/platform/desktop/SmallWindow.h"

// Last: Xlib's macros (None, Bool) would break the headers above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace trainsim::desktop::testing {
namespace {

class DesktopPatch : public ::testing::Test {
public:
    void SetUp() override {
        OpenSmallWindow(platform, backend, {}, /*restWhenStill=*/true);
        ASSERT_FALSE(HasFatalFailure());
        Runtime& rt = runtime();
        // A scene under the UI, so that a patch must put back the sky and the box around the
        // button as well as the graphics drawn before it.
        GameObject& eye = rt.CreateObject("Eye");
        eye.transform().localPosition = {0, 0, -5};
        eye.AddComponent<Camera>().clearColor = {0.55f, 0.75f, 0.95f, 1.0f};
        box = &rt.CreateObject("Box");
        box->AddComponent<MeshRenderer>().color = {0.9f, 0.1f, 0.1f, 1.0f};

        GameObject& screen = rt.CreateObject("Screen");
        screen.AddComponent<RectTransform>();
        screen.AddComponent<Canvas>();
        shade = &Place(screen, "Shade", {0, 0}, {960, 1080}).AddComponent<Image>();
        shade->color = {0.0f, 0.0f, 0.2f, 0.45f};
        GameObject& play = Place(screen, "Play", {560, 600}, {520, 140});
        play.AddComponent<Image>().cornerRadius = 24.0f;
        play.GetComponent<Image>()->color = {0.18f, 0.62f, 0.31f, 1.0f};
        play.AddComponent<Button>();
        GameObject& label = rt.CreateObject("Label", &play);
        auto& fill = label.AddComponent<RectTransform>();
        fill.anchorMin = {0.0f, 0.0f};
        fill.anchorMax = {1.0f, 1.0f};
        fill.sizeDelta = {0.0f, 0.0f};
        auto& text = label.AddComponent<Text>();
        text.text = "Play";
        text.fontSize = 56;
        text.color = {1.0f, 1.0f, 1.0f, 1.0f};
        // Drawn after the button: a patch draws it again where the two meet.
        other = &Place(screen, "Other", {1000, 560}, {300, 300}).AddComponent<Image>();
        other->color = {0.95f, 0.8f, 0.2f, 0.8f};
        button = &play;
        Frames(2);
    }
    Runtime& runtime() { return platform->runtime(); }

    GameObject& Place(GameObject& parent, const char* name, glm::vec2 at, glm::vec2 size) {
        GameObject& object = runtime().CreateObject(name, &parent);
        auto& rect = object.AddComponent<RectTransform>();
        rect.anchorMin = rect.anchorMax = {0.0f, 0.0f};
        rect.pivot = {0.0f, 0.0f};
        rect.anchoredPosition = at;
        rect.sizeDelta = size;
        return object;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            platform->Frame(1.0 / 60.0);
        }
    }

    // The largest difference of any channel between what the window holds and a whole picture
    // of the same moment.
    int DifferenceFromAWholePicture() {
        const Picture shown = ReadFramebuffer(backend->window().DrawableSize());
        const Picture whole = backend->Capture();
        EXPECT_EQ(shown.rgba.size(), whole.rgba.size());
        int most = 0;
        for (std::size_t i = 0; i < std::min(shown.rgba.size(), whole.rgba.size()); ++i) {
            most = std::max(most, std::abs(int{shown.rgba[i]} - int{whole.rgba[i]}));
        }
        return most;
    }

    // The largest difference of any channel between what the X server shows in the window and
    // what was drawn into its back buffer.
    int DifferenceOnScreen() {
        const glm::ivec2 size = backend->window().DrawableSize();
        const Picture drawn = ReadFramebuffer(size);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        EXPECT_TRUE(SDL_GetWindowWMInfo(SDL_GetWindowFromID(backend->window().id()), &info));
        ::Display* display = info.info.x11.display;
        XSync(display, False);
        XImage* image =
            XGetImage(display, info.info.x11.window, 0, 0, static_cast<unsigned>(size.x),
                      static_cast<unsigned>(size.y), AllPlanes, ZPixmap);
        EXPECT_NE(image, nullptr);
        if (image == nullptr) {
            return 255;
        }
        int most = 0;
        for (int y = 0; y < size.y; ++y) {
            for (int x = 0; x < size.x; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                const int shown[3] = {static_cast<int>((pixel >> 16) & 0xff),
                                      static_cast<int>((pixel >> 8) & 0xff),
                                      static_cast<int>(pixel & 0xff)};
                const std::size_t at = (static_cast<std::size_t>(y) * size.x + x) * 4;
                for (int c = 0; c < 3; ++c) {
                    most = std::max(most, std::abs(shown[c] - int{drawn.rgba[at + c]}));
                }
            }
        }
        XDestroyImage(image);
        return most;
    }

    // The pulse the game's menus give their main button: grow, then shrink back.
    void Pulse() {
        ScaleTo(*button, 1.25f, 0.25);
        Frames(6);
        ScaleTo(*button, 1.0f, 0.25);
    }

    std::unique_ptr<Platform> platform;
    std::shared_ptr<DesktopBackend> backend;
    GameObject* box = nullptr;
    GameObject* button = nullptr;
    Image* shade = nullptr;
    Image* other = nullptr;
};

TEST_F(DesktopPatch, APulsingButtonIsDrawnAloneEveryOtherFrameAsAWholePictureWouldShowIt) {
    if (!backend->window().showsParts()) {
        GTEST_SKIP() << "this window system shows no part of a window alone";
    }
    // The first pulse draws the whole picture once, to keep it; the next ones only patch it.
    Pulse();
    Frames(30);
    const std::uint64_t drawn = backend->framesPresented();
    const std::uint64_t patched = backend->framesPatched();
    ScaleTo(*button, 1.25f, 0.25);
    for (int frame = 0; frame < 40; ++frame) {
        SCOPED_TRACE(frame);
        if (frame == 6) {
            ScaleTo(*button, 1.0f, 0.25);
        }
        const std::uint64_t before = backend->framesPatched();
        Frames(1);
        // Each patch, growing or shrinking, is on screen where it was drawn, and is the picture
        // a whole one would be.
        if (backend->framesPatched() != before) {
            ASSERT_EQ(DifferenceOnScreen(), 0);
            ASSERT_EQ(DifferenceFromAWholePicture(), 0);
        }
    }
    EXPECT_EQ(backend->framesPresented() - drawn, backend->framesPatched() - patched)
        << "nothing but patches";
    // The two tweens run 0.35 s: about 21 frames, every other one drawn.
    EXPECT_GE(backend->framesPatched() - patched, 9u);
    EXPECT_LE(backend->framesPatched() - patched, 12u);
    // The pulse's last frame is on screen: the frame skipped at its end is drawn after it.
    EXPECT_EQ(DifferenceFromAWholePicture(), 0);
    EXPECT_NEAR(button->transform().localScale.x, 1.0f, 1e-6f);
}

TEST_F(DesktopPatch, AnyOtherChangeOrASceneObjectMovingDrawsTheWholePicture) {
    struct Case {
        const char* name;
        std::function<void(DesktopPatch&)> change;
    };
    const Case cases[] = {
        {"a graphic under the button", [](DesktopPatch& t) { t.shade->color.a = 0.2f; }},
        {"a graphic over it", [](DesktopPatch& t) { t.other->color.g = 0.3f; }},
        {"the scene", [](DesktopPatch& t) { t.box->transform().localPosition.x += 0.3f; }},
        {"a scene object's own pulse", [](DesktopPatch& t) { ScaleTo(*t.box, 1.5f, 0.25); }},
    };
    Pulse();
    Frames(30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScaleTo(*button, 1.25f, 0.25);
        Frames(3);
        const std::uint64_t patched = backend->framesPatched();
        const std::uint64_t drawn = backend->framesPresented();
        c.change(*this);
        Frames(1);
        EXPECT_EQ(backend->framesPatched(), patched);
        EXPECT_EQ(backend->framesPresented(), drawn + 1);
        Frames(30);  // the pulse and the change over, the window rests again
        const std::uint64_t resting = backend->framesPresented();
        Frames(3);
        EXPECT_EQ(backend->framesPresented(), resting);
    }
}

}  // namespace
}  // namespace trainsim::desktop::testing
