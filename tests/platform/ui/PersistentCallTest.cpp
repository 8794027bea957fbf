// Calls wired in data to a control's event: a call without args receives the event's value, a
// call with args gets those, data's calls run before code's listeners, and a call that cannot
// take what the event gives is refused while loading.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "platform/runtime/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace trainsim::ui_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Null and an empty array mean different things. Null leaves "args" out, so the call takes the
// event's value; Json::array() writes an empty list, which passes no arguments at all.
Json Call(const char* method, Json args = nullptr) {
    Json call = {{"target", "@"}, {"call", method}};
    if (!args.is_null()) {
        call["args"] = std::move(args);
    }
    return call;
}

// A settings panel whose controls' events call its Recorder.
Json Panel(Json control) {
    // The Recorder comes first, so the control is component 1. The problem paths in the refusal
    // test rely on that index.
    return Node("Panel", Json::object(), {{{"type", "Recorder"}}, std::move(control)});
}

using PersistentCallTest = UiTest;

TEST_F(PersistentCallTest, ACallWithoutArgsReceivesTheEventsValue) {
    // All three controls call the same Recorder, so its one list shows the order across controls
    // as well as the values.
    const Ref<GameObject> panel = Build(
        Node("Panel", Json::object(),
             {{{"type", "Recorder"}},
              {{"type", "Slider"},
               {"onValueChanged", {Call("Recorder.Volume"), Call("Recorder.Volume", {0.25})}}},
              {{"type", "Toggle"}, {"onValueChanged", {Call("Recorder.Flag")}}},
              {{"type", "Dropdown"},
               {"options", {"A", "B", "C"}},
               {"onValueChanged", {Call("Recorder.Pick"), Call("Recorder.Volume")}}}}));
    // This one change makes two calls: the first takes the slider's 0.5, the second ignores it and
    // passes its own 0.25.
    panel->GetComponent<Slider>()->SetValue(0.5f);
    panel->GetComponent<Toggle>()->SetIsOn(true);
    // The index 2 reaches Pick as an integer and Volume as 2.0, so an integer event may feed a
    // method that takes a float. The reverse is refused at load.
    panel->GetComponent<Dropdown>()->SetValue(2);
    EXPECT_THAT(panel->GetComponent<Recorder>()->calls,
                ElementsAre("Volume(0.500000)", "Volume(0.250000)", "Flag(true)", "Pick(2)",
                            "Volume(2.000000)"));
}

// The settings screen's sound toggle shows or hides its icon with no code at all.
TEST_F(PersistentCallTest, AToggleCanSwitchAnObjectWithItsValue) {
    // The call has no args, so the toggle's bool becomes the argument of SetActive. The data
    // starts the toggle on, which makes the first SetIsOn(false) a real change.
    const Ref<GameObject> panel = Build(
        Node("Sound", Json::object(),
             {{{"type", "Toggle"},
               {"isOn", true},
               {"onValueChanged", {{{"target", "@Icon"}, {"call", "GameObject.SetActive"}}}}}},
             {Node("Icon", Json::object())}));
    panel->GetComponent<Toggle>()->SetIsOn(false);
    EXPECT_FALSE(panel->FindChild("Icon")->activeSelf());
    panel->GetComponent<Toggle>()->SetIsOn(true);
    EXPECT_TRUE(panel->FindChild("Icon")->activeSelf());
}

TEST_F(PersistentCallTest, DataCallsRunBeforeCodeListenersAndStayWhenTheyAreRemoved) {
    const Ref<GameObject> panel =
        Build(Panel({{"type", "Button"}, {"onClick", {Call("Recorder.Clicked")}}}));
    Button& button = *panel->GetComponent<Button>();
    // The code listeners write into the Recorder's own list, so the calls from data and from code
    // can be compared in one sequence.
    std::vector<std::string>& calls = panel->GetComponent<Recorder>()->calls;
    const ListenerToken token = button.onClick.AddListener([&calls] { calls.push_back("code"); });
    button.Press();
    EXPECT_TRUE(button.onClick.RemoveListener(token));
    button.onClick.AddListener([&calls] { calls.push_back("other code"); });
    // This drops the "other code" listener before it ever runs, while the call from data has to
    // survive it.
    button.onClick.RemoveAllListeners();
    button.Press();
    // The first press gives "Clicked()" and then "code"; the second gives only "Clicked()", as
    // both code listeners are gone by then.
    EXPECT_THAT(calls, ElementsAre("Clicked()", "code", "Clicked()"));
}

TEST_F(PersistentCallTest, CallsThatCannotTakeWhatTheEventGivesAreRefusedAtLoad) {
    struct Case {
        const char* what;
        Json control;
        const char* path;
        const char* reason;
    };
    // The path tells what is at fault. A wrong number of arguments, or a bad value among those
    // written, points at "args", even where the data has no such entry. An event whose value has
    // the wrong type points at "call". In the last case the dropdown does have an index to give,
    // but the explicit empty list takes its place.
    const Case cases[] = {
        {"a click has no value to give",
         {{"type", "Button"}, {"onClick", {Call("Recorder.Volume")}}},
         "/components/1/onClick/0/args",
         "takes 1 argument(s), got 0"},
        {"a slider's number is not a flag",
         {{"type", "Slider"}, {"onValueChanged", {Call("Recorder.Flag")}}},
         "/components/1/onValueChanged/0/call",
         "Recorder.Flag cannot take this event's value: expected true or false"},
        {"a slider's number is not an index",
         {{"type", "Slider"}, {"onValueChanged", {Call("Recorder.Pick")}}},
         "/components/1/onValueChanged/0/call",
         "expected an integer"},
        {"args given are checked as given",
         {{"type", "Toggle"}, {"onValueChanged", {Call("Recorder.Flag", {1})}}},
         "/components/1/onValueChanged/0/args",
         "expected true or false"},
        {"an empty args list is a list of none",
         {{"type", "Dropdown"}, {"onValueChanged", {Call("Recorder.Pick", Json::array())}}},
         "/components/1/onValueChanged/0/args",
         "takes 1 argument(s), got 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> problems = Problems(Panel(c.control));
        // One mistake must give one report, and the check is fatal because the next lines read the
        // first entry.
        ASSERT_EQ(problems.size(), 1u);
        // The ": " after the path makes the match end there, so a report about something deeper in
        // the data does not pass.
        EXPECT_THAT(problems[0], HasSubstr(std::string("at ") + c.path + ": "));
        EXPECT_THAT(problems[0], HasSubstr(c.reason));
    }
}

// What automation reads back is what the data said: a call fed by the event has no args.
TEST_F(PersistentCallTest, AnEventReadsBackAsItWasWritten) {
    const Json wired = {Call("Recorder.Volume"), Call("Recorder.Volume", {0.25})};
    const Ref<GameObject> panel = Build(Panel({{"type", "Slider"}, {"onValueChanged", wired}}));
    const FieldInfo* field = types->Find("Slider")->FindField("onValueChanged");
    // Reading back differs from the source in one point: "@" comes out as the path of the object
    // it resolved to. The first call still has no "args" and the second keeps its 0.25.
    Json expected = wired;
    expected[0]["target"] = "Panel";
    expected[1]["target"] = "Panel";
    EXPECT_EQ(field->encode(*panel->GetComponent<Slider>()), expected);
}

}  // namespace
}  // namespace trainsim::ui_test
