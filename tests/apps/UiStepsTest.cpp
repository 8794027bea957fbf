// The UI steps: click presses what a player could press where a player would, slider, toggle
// and dropdown set values as a player's hand does, and each says which object and why when it
// cannot.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"
#include "tests/apps/AutomationTestKit.h"

namespace trainsim::automation_test {
namespace {

using ::testing::HasSubstr;

// A rect by its top-left corner in the canvas.
Json At(int x, int y, int width, int height) {
    return {{"anchorMin", {0, 0}},
            {"anchorMax", {0, 0}},
            {"pivot", {0, 0}},
            {"anchoredPosition", {x, y}},
            {"sizeDelta", {width, height}}};
}

Json Node(const std::string& name, Json rect, Json components, Json children = Json::array()) {
    Json node = {{"name", name}, {"components", std::move(components)}, {"children", children}};
    if (!rect.is_null()) {
        node["rect"] = std::move(rect);
    }
    return node;
}

Json Control(Json control) {
    return Json::array({{{"type", "Image"}}, std::move(control)});
}

// Menu (canvas 0): Play (shows "played" in Status), Locked (not interactable), Hidden (inactive),
// Status (a label), Ghost (a button with nothing drawn), Card (a button with a button on its
// middle), Volume (slider 0..10), Steps (whole-number slider 0..5), Sound (toggle), Quality
// (dropdown of three, with Back right under it). Loading (canvas 10): an invisible overlay,
// off. Rectless: a button outside any rect.
Json UiScene() {
    const Json play = {
        {"type", "Button"},
        {"onClick",
         {{{"target", "@Menu/Status"}, {"call", "Text.SetText"}, {"args", {"played"}}}}}};
    return {
        {"objects",
         {Node("Menu", Json::object(), {{{"type", "Canvas"}}},
               {Node("Play", At(100, 100, 200, 80), Control(play)),
                Node("Locked", At(100, 200, 200, 80),
                     Control({{"type", "Button"}, {"interactable", false}})),
                {{"name", "Hidden"},
                 {"active", false},
                 {"rect", At(100, 300, 200, 80)},
                 {"components", Control({{"type", "Button"}})}},
                Node("Status", At(1000, 0, 400, 50), {{{"type", "Text"}, {"text", "idle"}}}),
                Node("Ghost", At(100, 400, 200, 80), {{{"type", "Button"}}}),
                Node("Card", At(100, 500, 200, 200), Control({{"type", "Button"}}),
                     {Node("Info", Json::object(), Control({{"type", "Button"}}))}),
                Node("Volume", At(400, 100, 500, 40),
                     Control({{"type", "Slider"}, {"maxValue", 10}})),
                Node("Steps", At(400, 200, 500, 40),
                     Control({{"type", "Slider"}, {"maxValue", 5}, {"wholeNumbers", true}})),
                Node("Sound", At(400, 300, 80, 80), Control({{"type", "Toggle"}})),
                Node("Quality", At(1000, 300, 300, 50),
                     Control({{"type", "Dropdown"},
                              {"options", {"Low", "Medium", "High"}},
                              {"captionText", "@Menu/Quality/Caption"}}),
                     {Node("Caption", Json::object(), {{{"type", "Text"}}})}),
                Node("Back", At(1000, 350, 300, 50), Control({{"type", "Button"}}))}),
          Node("Loading", Json::object(), {{{"type", "Canvas"}, {"sortingOrder", 10}}},
               {{{"name", "Overlay"},
                 {"active", false},
                 {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}},
                 {"components", {{{"type", "Image"}, {"color", {0, 0, 0, 0}}}}}}}),
          Node("Rectless", nullptr, {{{"type", "Button"}}})}}};
}

class UiStepsTest : public AutomationTest {
protected:
    UiStepsTest() {
        registerTypes = [](TypeRegistry& types) {
            RegisterTestTypes(types);
            if (types.Find("Button") == nullptr) {  // the platform may bring them already
                RegisterUiTypes(types);
            }
        };
        WriteAssets(folder.path() / "assets", UiScene());
    }
    void SetUp() override {
        Start();
        AddUi(platform->runtime());
    }

    template <class T>
    T& Get(const char* path) {
        return *platform->runtime().Find(path)->GetComponent<T>();
    }

    // Plays one step that must fail, and returns why.
    std::string Failure(const Json& step) {
        const automation::RunResult result = Play(Json::array({step}));
        EXPECT_FALSE(result.ok) << step;
        return result.message;
    }
};

TEST_F(UiStepsTest, AClickPressesTheButtonInTheNextFrame) {
    const std::uint64_t frames = runner->framesRun();
    const auto result = Play(Json::parse(R"([
        {"expect": {"text": "Menu/Status", "equals": "idle"}},
        {"click": "Menu/Play"},
        {"expect": {"text": "Menu/Status", "equals": "played"}}])"));
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_EQ(runner->framesRun(), frames + 1);
}

TEST_F(UiStepsTest, WhileANativeDialogIsOpenTheUiTakesNoClick) {
    Dialogs& dialogs = platform->runtime().GetService<Dialogs>();
    dialogs.Show({"Rate Us", "Did you like our game? Then rate our game.", {{"Sure", {}}}, {}});
    EXPECT_THAT(Failure({{"click", "Menu/Play"}}),
                HasSubstr("the native dialog \"Rate Us\" is open"));
    const auto result = Play(Json::parse(R"([
        {"expect": {"text": "Menu/Status", "equals": "idle"}},
        {"dialog": "Sure"},
        {"click": "Menu/Play"},
        {"expect": {"text": "Menu/Status", "equals": "played"}}])"));
    EXPECT_TRUE(result.ok) << result.message;
}

TEST_F(UiStepsTest, AClickOnAToggleOrADropdownDoesWhatAPlayersDoes) {
    const auto result = Play(Json::parse(R"([
        {"click": "Menu/Sound"}, {"expect": {"value": "Toggle.isOn", "equals": true}},
        {"click": "Menu/Quality"}])"));
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_TRUE(Get<Dropdown>("Menu/Quality").IsExpanded());
    // Its list now lies over the button under it.
    EXPECT_THAT(Failure({{"click", "Menu/Back"}}),
                HasSubstr("Menu/Back is covered at its centre (1150, 375) by the open list of "
                          "Menu/Quality"));
}

TEST_F(UiStepsTest, AClickSaysWhyItCannotPress) {
    struct Case {
        const char* target;
        const char* why;
    };
    const Case cases[] = {
        {"Menu/Nope", R"(no object at "Menu/Nope")"},
        {"Menu/Hidden", "Menu/Hidden is inactive"},
        {"Menu/Locked", "Menu/Locked is not interactable"},
        {"Menu/Status", "Menu/Status has no Button, Toggle or Dropdown"},
        {"Menu/Volume", "(a slider is set with the slider step)"},
        {"Menu/Ghost", "Menu/Ghost shows nothing that takes the pointer at its centre (200, 440)"},
        {"Menu/Card", "Menu/Card at its centre (200, 600) is taken by Menu/Card/Info (Button)"},
        {"Rectless", "Rectless has no rect"},
    };
    for (const Case& c : cases) {
        const Json step = {{"click", c.target}};
        const std::string message = Failure(step);
        EXPECT_EQ(message.rfind("step 0 " + step.dump() + ": ", 0), 0u) << message;
        EXPECT_THAT(message, HasSubstr(c.why)) << c.target;
    }
    EXPECT_TRUE(Evaluate({{"text", "Menu/Status"}, {"equals", "idle"}}).ok);
}

TEST_F(UiStepsTest, AClickUnderTheLoadingOverlayNamesIt) {
    platform->runtime().Find("Loading/Overlay")->SetActive(true);
    EXPECT_THAT(Failure({{"click", "Menu/Play"}}),
                HasSubstr("Menu/Play is covered at its centre (200, 140) by Loading/Overlay"));
    EXPECT_TRUE(Evaluate({{"text", "Menu/Status"}, {"equals", "idle"}}).ok);
}

TEST_F(UiStepsTest, ValuesAreSetInTheNextFrameAndSayOnlyWhenTheyChange) {
    int volumeChanges = 0;
    Get<Slider>("Menu/Volume").onValueChanged.AddListener([&](float) { ++volumeChanges; });
    int soundChanges = 0;
    Get<Toggle>("Menu/Sound").onValueChanged.AddListener([&](bool) { ++soundChanges; });
    const std::uint64_t frames = runner->framesRun();
    const auto result = Play(Json::parse(R"([
        {"slider": "Menu/Volume", "value": 4},
        {"expect": {"value": "Slider.value", "equals": 4}},
        {"slider": "Menu/Volume", "value": 4},
        {"toggle": "Menu/Sound", "value": false},
        {"toggle": "Menu/Sound", "value": true},
        {"dropdown": "Menu/Quality", "value": 2},
        {"expect": {"text": "Menu/Quality/Caption", "equals": "High"}},
        {"slider": "Menu/Steps", "value": 3}])"));
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(runner->framesRun(), frames + 6);
    EXPECT_EQ(volumeChanges, 1);
    EXPECT_EQ(soundChanges, 1);
    EXPECT_EQ(Get<Dropdown>("Menu/Quality").value, 2);
    EXPECT_EQ(Get<Slider>("Menu/Steps").value, 3.0f);
}

TEST_F(UiStepsTest, AValueStepSaysWhyItCannotSet) {
    struct Case {
        Json step;
        const char* why;
    };
    const Case cases[] = {
        {{{"slider", "Menu/Volume"}, {"value", 12}}, "Menu/Volume goes from 0 to 10, not to 12"},
        {{{"slider", "Menu/Steps"}, {"value", 2.5}}, "Menu/Steps takes whole numbers, not 2.5"},
        {{{"slider", "Menu/Play"}, {"value", 1}}, "Menu/Play has no Slider"},
        {{{"toggle", "Menu/Volume"}, {"value", true}},
         "Menu/Volume has no Toggle (a slider is set with the slider step)"},
        {{{"dropdown", "Menu/Quality"}, {"value", 3}},
         "Menu/Quality has 3 option(s), so there is no option 3"},
        {{{"toggle", "Menu/Hidden"}, {"value", true}}, "Menu/Hidden is inactive"},
        {{{"slider", "Menu/Gone"}, {"value", 1}}, R"(no object at "Menu/Gone")"},
    };
    for (const Case& c : cases) {
        EXPECT_THAT(Failure(c.step), HasSubstr(c.why)) << c.step;
    }
    Get<Toggle>("Menu/Sound").SetInteractable(false);
    EXPECT_THAT(Failure({{"toggle", "Menu/Sound"}, {"value", true}}),
                HasSubstr("Menu/Sound is not interactable"));
    EXPECT_FALSE(Get<Toggle>("Menu/Sound").isOn);
}

TEST_F(UiStepsTest, StepsWithTheWrongShapeAreRefusedBeforeAnythingRuns) {
    struct Case {
        const char* step;
        const char* where;
        const char* why;
    };
    const Case cases[] = {
        {R"({"click": 3})", "/steps/0/click", "expected an object"},
        {R"({"click": "Menu/Play", "value": 1})", "/steps/0/value",
         "unknown key \"value\" beside \"click\""},
        {R"({"slider": "Menu/Volume"})", "/steps/0", "a slider step needs \"value\": a number"},
        {R"({"slider": "Menu/Volume", "value": "loud"})", "/steps/0/value",
         "slider takes a number, got a string"},
        {R"({"toggle": "Menu/Sound", "value": 1})", "/steps/0/value",
         "toggle takes true or false, got 1"},
        {R"({"dropdown": "Menu/Quality", "value": -1})", "/steps/0/value",
         "dropdown takes the index of an option, a whole number from 0, got -1"},
        {R"({"dropdown": "Menu/Quality", "value": 1.5})", "/steps/0/value", "got 1.5"},
        {R"({"dropdown": "", "value": 1})", "/steps/0/dropdown", "expected an object"},
    };
    for (const Case& c : cases) {
        const auto problems = Check({{"steps", {Json::parse(c.step)}}});
        ASSERT_EQ(problems.size(), 1u) << c.step;
        EXPECT_EQ(problems[0].where, c.where) << c.step;
        EXPECT_THAT(problems[0].reason, HasSubstr(c.why)) << c.step;
    }
}

}  // namespace
}  // namespace trainsim::automation_test
