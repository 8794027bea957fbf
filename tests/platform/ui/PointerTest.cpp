// Pointer dispatch: a click is a Down and an Up on the same control, sliders follow a held
// pointer, a press ends with its object, and a throwing handler costs only itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "UiTestKit.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace trainsim::ui_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Counts the frames it is updated in, to show a frame went on.
class FrameCounter : public Behaviour {
public:
    // Starts at zero and grows by one per Update, so the count equals the frames run since the
    // object was made.
    int updates = 0;
    void Update() override { ++updates; }
};

// Menu (canvas): Play at (0,0) 200x80, Quit at (0,100) 200x80, Volume slider at (400,0)
// 1000x40 from 0 to 10, Sound toggle at (0,300) 80x80.
class PointerTest : public UiTest {
protected:
    PointerTest() {
        const auto control = [](const char* type) {
            return Json::array({{{"type", "Image"}}, {{"type", type}}});
        };
        // The image is component 0 and the control component 1, hence the index below. The maximum
        // of 10 makes each 100 pixels of the slider's 1000 worth 1.
        Json volume = control("Slider");
        volume[1]["maxValue"] = 10;
        menu = Build(CanvasNode("Menu", 0,
                                {Node("Play", At(0, 0, 200, 80), control("Button")),
                                 Node("Quit", At(0, 100, 200, 80), control("Button")),
                                 Node("Volume", At(400, 0, 1000, 40), volume),
                                 Node("Sound", At(0, 300, 80, 80), control("Toggle"))}));
        for (const char* name : {"Play", "Quit"}) {
            Button& button = *menu->FindChild(name)->GetComponent<Button>();
            // The listener keeps a copy of the pointer to a string literal, so the name stays
            // valid after the loop. Being added here, it runs before a listener that a test adds
            // later.
            button.onClick.AddListener([this, name] { clicks.push_back(name); });
        }
    }

    Ref<GameObject> menu;
    std::vector<std::string> clicks;
    const glm::vec2 play{100, 40};
    const glm::vec2 quit{100, 140};
    // Below and to the right of all four controls, so a pointer here is over none of them.
    const glm::vec2 nowhere{1000, 1000};
};

TEST_F(PointerTest, AClickIsADownAndAnUpOnTheSameButton) {
    struct Case {
        const char* what;
        std::vector<std::pair<PointerEvent::Kind, glm::vec2>> events;
        std::vector<std::string> clicked;
    };
    using K = PointerEvent::Kind;
    // A click needs the up to land on the control that took the latest down; what happens between
    // them does not matter. In the last case the down on Play replaces the one on Quit, so the up
    // on Quit completes nothing.
    const Case cases[] = {
        {"down and up on it", {{K::Down, play}, {K::Up, play}}, {"Play"}},
        {"up on another button", {{K::Down, play}, {K::Up, quit}}, {}},
        {"down on nothing, up on it", {{K::Down, nowhere}, {K::Up, play}}, {}},
        {"an up alone", {{K::Up, play}}, {}},
        {"away and back while held",
         {{K::Down, play}, {K::Move, nowhere}, {K::Move, play}, {K::Up, play}},
         {"Play"}},
        {"a second down starts over", {{K::Down, quit}, {K::Down, play}, {K::Up, quit}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one menu, so the list is emptied for each. Every sequence ends with an
        // up, which leaves no press for the next case.
        clicks.clear();
        for (const auto& [kind, at] : c.events) {
            PointerEvent event;
            event.kind = kind;
            event.position = at;
            runtime.input().QueuePointer(event);
        }
        EXPECT_THAT(clicks, IsEmpty()) << "input waits for the next frame";
        Frame();
        EXPECT_EQ(clicks, c.clicked);
    }
}

TEST_F(PointerTest, TheDownAndTheUpMayComeInDifferentFrames) {
    Down(play);
    Frame();
    // The press has to last from one frame to the next with no new events to renew it.
    EXPECT_TRUE(ui.IsPressed(*menu->FindChild("Play")->GetComponent<Button>()));
    Frame();
    Up(play);
    Frame();
    EXPECT_THAT(clicks, ElementsAre("Play"));
}

TEST_F(PointerTest, PointersArePressedOnTheirOwn) {
    Down(play, 1);
    Down(quit, 2);
    // Pointer 1 went down on Play, so its up on Quit clicks nothing. Only pointer 2 has both its
    // events on Quit.
    Up(quit, 1);
    Up(quit, 2);
    Frame();
    EXPECT_THAT(clicks, ElementsAre("Quit"));
}

TEST_F(PointerTest, AThrowingHandlerIsLoggedAndTheFrameGoesOn) {
    // Added after the fixture's listener, so "Play" is already noted when this one throws.
    menu->FindChild("Play")->GetComponent<Button>()->onClick.AddListener(
        [] { throw std::runtime_error("level list not loaded"); });
    // One frame runs before the clicks and one with them, so a final count of 2 shows that the
    // throw did not stop the updates.
    FrameCounter& counter = runtime.CreateObject("Counter").AddComponent<FrameCounter>();
    Frame();
    Down(play);
    Up(play);
    // Queued behind the throwing click in the same frame, so it also shows that later events are
    // still handled.
    Down(quit, 1);
    Up(quit, 1);
    Frame();
    EXPECT_THAT(clicks, ElementsAre("Play", "Quit"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("Menu/Play (Button): level list not loaded"));
    EXPECT_EQ(counter.updates, 2);
}

TEST_F(PointerTest, APressEndsWithItsObjectOrItsInteractability) {
    const Ref<GameObject> playObject = menu->FindChild("Play");
    Button& playButton = *playObject->GetComponent<Button>();

    Down(play);
    Frame();
    // Deactivating ends the press at once, without a frame. Switching the object back on does not
    // restore it, so the up that follows is an up alone.
    playObject->SetActive(false);
    EXPECT_FALSE(ui.IsPressed(playButton));
    playObject->SetActive(true);
    Up(play);
    Frame();

    Down(play);
    Frame();
    // The up arrives while the control is off and clicks nothing. The second up, after it is on
    // again, shows that no press was kept waiting.
    playButton.SetInteractable(false);
    Up(play);
    Frame();
    playButton.SetInteractable(true);
    Up(play);
    Frame();
    EXPECT_THAT(clicks, IsEmpty());

    Down(play);
    Frame();
    // Destroyed while held: the later up must find no press to finish and must not raise an error.
    runtime.Destroy(*playObject);
    Frame();
    Up(play);
    Frame();
    EXPECT_THAT(clicks, IsEmpty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(PointerTest, ASliderFollowsTheHeldPointerAcrossItsRect) {
    Slider& volume = *menu->FindChild("Volume")->GetComponent<Slider>();
    std::vector<float> seen;
    volume.onValueChanged.AddListener([&seen](float v) { seen.push_back(v); });
    Down({650, 20});
    Frame();
    // (650 - 400) / 1000 is a quarter of the way, and a quarter of 0 to 10 is 2.5.
    EXPECT_FLOAT_EQ(volume.value, 2.5f);
    Move({1150, 900});  // off the slider, still held
    // This is 1600 pixels from the left edge of a slider 1000 wide, so the value is held at the
    // maximum. The move before it gives 7.5 from x alone, its y being far off the slider.
    Move({2000, 20});
    Frame();
    EXPECT_FLOAT_EQ(volume.value, 10.0f);
    Up({2000, 20});
    Move({400, 20});
    Frame();
    EXPECT_FLOAT_EQ(volume.value, 10.0f) << "moves after the up do not drag";
    // Both moves of the second frame are heard, so moves are handled one by one and not merged
    // into the last. The up at the same x leaves the value at 10 and adds no entry.
    EXPECT_THAT(seen, ElementsAre(2.5f, 7.5f, 10.0f));
}

TEST_F(PointerTest, AToggleFlipsOnEachClick) {
    Toggle& sound = *menu->FindChild("Sound")->GetComponent<Toggle>();
    std::vector<bool> seen;
    sound.onValueChanged.AddListener([&seen](bool on) { seen.push_back(on); });
    const glm::vec2 at = CentreOf(menu->FindChild("Sound"));
    Click(at);
    Click(at);
    Click(at);
    // The toggle starts off, so the first click reports true.
    EXPECT_THAT(seen, ElementsAre(true, false, true));
}

TEST_F(PointerTest, AControlShowsWhetherItIsHoveredPressedOrOff) {
    const Button& button = *menu->FindChild("Play")->GetComponent<Button>();
    EXPECT_EQ(button.currentSelectionState(), SelectionState::Normal);
    Move(play);
    Frame();
    EXPECT_EQ(button.currentSelectionState(), SelectionState::Highlighted);
    Down(play);
    Frame();
    EXPECT_EQ(button.currentSelectionState(), SelectionState::Pressed);
    Up(play);
    Move(nowhere);
    // The up ends the press and the move ends the hover, both within one frame.
    Frame();
    EXPECT_EQ(button.currentSelectionState(), SelectionState::Normal);
    // The field is written directly and no frame follows, so the state has to be worked out when
    // asked for. The second lookup is there because the reference above is const.
    menu->FindChild("Play")->GetComponent<Button>()->interactable = false;
    EXPECT_EQ(button.currentSelectionState(), SelectionState::Disabled);
}

}  // namespace
}  // namespace trainsim::ui_test
