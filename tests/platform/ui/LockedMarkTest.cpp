// A locked control's padlock: shown while the control cannot be used, gone the frame it opens,
// back if it locks again; and an icon on a button never keeps the pointer from the button.
#include <gtest/gtest.h>

#include <utility>

#include "UiTestKit.h"
#include "platform/ui/Button.h"
#include "platform/ui/Icon.h"
#include "platform/ui/LockedMark.h"

namespace trainsim::ui_test {
namespace {

// Both lookups start from the screen and dereference what they find unchecked, so they fit only a
// screen made by LevelButton.
class LockedMarkTest : public UiTest {
protected:
    // A level button as the level screen lays it out: locked, with its padlock on top.
    Ref<GameObject> LevelButton(bool interactable) {
        // The mark is wired by reference: "@Level:Button" names a component on an object,
        // "@Level/Lock" a child object. Lock starts active in the data, so an open control has to
        // hide it.
        return Build(CanvasNode(
            "Levels", 0,
            {Node("Level", At(100, 100, 200, 200),
                  {{{"type", "Image"}},
                   {{"type", "Button"}, {"interactable", interactable}},
                   {{"type", "LockedMark"}, {"control", "@Level:Button"}, {"mark", "@Level/Lock"}}},
                  {Node("Lock", At(120, 120, 60, 60), {{{"type", "Icon"}, {"shape", "Lock"}}})})}));
    }
    // The lookup has to find the padlock while it is inactive too, since the tests ask for its
    // state after it was hidden.
    static Ref<GameObject> Lock(const Ref<GameObject>& screen) {
        return Ref<GameObject>(*screen->FindChild("Level")->FindChild("Lock"));
    }
    static Button& Control(const Ref<GameObject>& screen) {
        return *screen->FindChild("Level")->GetComponent<Button>();
    }
};

TEST_F(LockedMarkTest, TheMarkShowsExactlyWhileTheControlIsLocked) {
    for (const bool interactable : {false, true}) {
        SCOPED_TRACE(interactable);
        const Ref<GameObject> screen = LevelButton(interactable);
        // The mark follows its control during a frame, so the check comes after one has run.
        Frame();
        EXPECT_EQ(Lock(screen)->activeSelf(), !interactable);
    }
}

TEST_F(LockedMarkTest, OpeningTheControlHidesTheMarkBeforeTheFrameIsDrawnAndLockingShowsIt) {
    const Ref<GameObject> screen = LevelButton(false);
    Frame();
    // Fatal on purpose: if the padlock were not showing here, its absence after the control opens
    // would prove nothing.
    ASSERT_TRUE(Lock(screen)->activeSelf());
    Control(screen).SetInteractable(true);
    // A single frame must be enough in either direction. A mark that lagged a frame behind would
    // fail here.
    Frame();
    EXPECT_FALSE(Lock(screen)->activeSelf());
    Control(screen).SetInteractable(false);
    Frame();
    EXPECT_TRUE(Lock(screen)->activeSelf());
}

TEST_F(LockedMarkTest, AMarkWithoutItsControlOrItsObjectDoesNothing) {
    // Neither "control" nor "mark" is set. The object must keep the active state it was built
    // with, and the frame must log no error.
    Ref<GameObject> loose =
        Build(CanvasNode("Loose", 0, {Node("Lock", At(0, 0, 10, 10), {{{"type", "LockedMark"}}})}));
    Frame();
    EXPECT_TRUE(loose->FindChild("Lock")->activeSelf());
    EXPECT_TRUE(errors.empty());
}

TEST_F(LockedMarkTest, ThePointerGoesThroughTheIconToTheButtonUnderIt) {
    const Ref<GameObject> screen = LevelButton(true);
    Frame();
    // The control is open, so the frame above hid the padlock. It is switched on by hand after
    // that frame, and no other frame may run before the check or the mark would hide it again.
    Lock(screen)->SetActive(true);
    EXPECT_EQ(HitAt({150, 150}), "Levels/Level");
}

TEST_F(LockedMarkTest, AnIconTakesItsShapeFromData) {
    // The strings are the spellings a data file uses, so renaming a shape there breaks existing
    // data even if the enum stays as it is.
    const std::pair<const char*, IconShape> cases[] = {{"Coin", IconShape::Coin},
                                                       {"Lock", IconShape::Lock},
                                                       {"Check", IconShape::Check},
                                                       {"Arrow", IconShape::Arrow}};
    for (const auto& [name, shape] : cases) {
        SCOPED_TRACE(name);
        const Ref<GameObject> icon =
            Build(Node("Icon", At(0, 0, 10, 10), {{{"type", "Icon"}, {"shape", name}}}));
        EXPECT_EQ(icon->GetComponent<Icon>()->shape, shape);
    }
    // An unknown name has to be reported as a problem, not replaced by some default shape. The
    // wording of the report is left open.
    EXPECT_FALSE(
        Problems(Node("Icon", At(0, 0, 10, 10), {{{"type", "Icon"}, {"shape", "Star"}}})).empty());
}

}  // namespace
}  // namespace trainsim::ui_test
