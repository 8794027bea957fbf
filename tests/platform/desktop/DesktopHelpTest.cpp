// The player's controls in the window: bindings from controls.json drive the panel in place of
// the defaults, and F1 shows the help over the game until it is pressed again.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/platform/desktop/PanelWindow.h"

namespace trainsim::desktop::testing {
namespace {

class DesktopHelp : public PanelWindow {
protected:
    void SetUp() override {
        const auto folder = std::filesystem::path(::testing::TempDir()) / "desktop-help";
        std::filesystem::create_directories(folder);
        controlsFile = folder / "controls.json";
        std::ofstream(controlsFile) << R"({"horn": {"keys": ["J"]}})";
        PanelWindow::SetUp();
    }
    // The share of the picture's pixels that changed between two pictures.
    static double Changed(const Picture& a, const Picture& b) {
        std::size_t changed = 0;
        for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
            changed += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] ||
                       a.rgba[i + 2] != b.rgba[i + 2];
        }
        return static_cast<double>(changed) / static_cast<double>(a.rgba.size() / 4);
    }
};

TEST_F(DesktopHelp, ThePlayersBindingsDriveThePanelAndF1ShowsThemUntilPressedAgain) {
    Key(SDLK_j);
    Key(SDLK_h);  // no longer the horn
    EXPECT_EQ(TakePressed(), (std::vector<std::string>{"Horn"}));

    const Picture before = backend->Capture();
    Key(SDLK_F1);
    EXPECT_TRUE(backend->helpShown());
    const Picture help = backend->Capture();
    EXPECT_GT(Changed(before, help), 0.2) << "the help covers much of the picture";
    Key(SDLK_F1);
    EXPECT_FALSE(backend->helpShown());
    EXPECT_LT(Changed(before, backend->Capture()), 0.01) << "and is gone again";
}

}  // namespace
}  // namespace trainsim::desktop::testing
