// Slider, toggle and dropdown values: kept in range, and raising their change event only when
// the value they end up holding differs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "UiTestKit.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace trainsim::ui_test {
namespace {

using ::testing::ElementsAre;

// Sets values on sliders, toggles and dropdowns and compares what they keep with what their change
// listeners saw. Most tests make a bare control in code, set its limits or options, then add a
// listener that collects each value raised. One test builds its controls from JSON instead, to
// cover values that arrive with the data. Setters that notify are mixed with silent ones, so the
// collected list shows which calls counted as a change.
class ValueEventTest : public UiTest {
protected:
    template <class T>
    T& Control() {
        // Each call makes a new object, so the cases of a loop share neither a value nor
        // listeners.
        return runtime.CreateObject("Control").AddComponent<T>();
    }
};

TEST_F(ValueEventTest, ASliderKeepsItsValueInRangeAndSaysOnlyWhenItChanges) {
    struct Case {
        const char* what;
        float min, max;
        bool whole;
        float start, set;
        float kept;
        bool raised;
    };
    // The kept value is the set value after rounding and clamping: 6.6 becomes 7, and 3.0 in a
    // range of 0 to 1 becomes 1. In the reversed range 5 to -5 the larger end still acts as the
    // top, so 9 becomes 5.
    const Case cases[] = {
        {"inside the range", 0, 1, false, 0.2f, 0.7f, 0.7f, true},
        {"the same value again", 0, 1, false, 0.7f, 0.7f, 0.7f, false},
        {"above the maximum", 0, 1, false, 0.2f, 3.0f, 1.0f, true},
        {"below the minimum", 0, 1, false, 0.2f, -3.0f, 0.0f, true},
        {"clamped onto the value it had", 0, 1, false, 1.0f, 5.0f, 1.0f, false},
        {"whole numbers round", 0, 10, true, 2.0f, 6.6f, 7.0f, true},
        {"whole numbers round onto the same", 0, 10, true, 7.0f, 7.3f, 7.0f, false},
        {"a reversed range", 5, -5, false, 0.0f, 9.0f, 5.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Slider& slider = Control<Slider>();
        slider.minValue = c.min;
        slider.maxValue = c.max;
        slider.wholeNumbers = c.whole;
        // The limits have to be in place first, as the silent setter clamps to them too.
        slider.SetValueWithoutNotify(c.start);
        std::vector<float> seen;
        slider.onValueChanged.AddListener([&seen](float v) { seen.push_back(v); });
        slider.SetValue(c.set);
        EXPECT_EQ(slider.value, c.kept);
        // One event at most, and it carries the kept value, not the one asked for: setting 3.0
        // reports 1.0.
        EXPECT_EQ(seen, c.raised ? std::vector<float>{c.kept} : std::vector<float>{});
    }
}

TEST_F(ValueEventTest, ASliderSetWithoutNotifyOrByFractionStaysInRange) {
    Slider& volume = Control<Slider>();
    volume.minValue = 10;
    volume.maxValue = 20;
    int raised = 0;
    volume.onValueChanged.AddListener([&raised](float) { ++raised; });
    volume.SetValueWithoutNotify(50);
    EXPECT_EQ(volume.value, 20);
    EXPECT_EQ(volume.normalizedValue(), 1.0f);
    // A quarter of the way from 10 to 20 is 10 + 0.25 * 10 = 12.5.
    volume.SetNormalizedValue(0.25f);
    EXPECT_EQ(volume.value, 12.5f);
    volume.SetNormalizedValue(-1.0f);
    EXPECT_EQ(volume.value, 10.0f);
    // The two fraction calls each changed the value, 20 to 12.5 and 12.5 to 10. The silent set to
    // 50 added nothing.
    EXPECT_EQ(raised, 2);
    volume.maxValue = volume.minValue;
    EXPECT_EQ(volume.normalizedValue(), 0.0f);  // no range, no division by it
}

TEST_F(ValueEventTest, ValuesFromDataAreBroughtIntoRangeWhenTheControlWakes) {
    const Ref<GameObject> settings =
        Build(Node("Settings", Json::object(),
                   {{{"type", "Slider"},
                     {"minValue", 1},
                     {"maxValue", 5},
                     {"wholeNumbers", true},
                     {"value", 9.5}},
                    {{"type", "Dropdown"}, {"options", {"Low", "High"}}, {"value", 4}}}));
    EXPECT_EQ(settings->GetComponent<Slider>()->value, 5.0f);
    // Index 4 with two options falls back to the last one, index 1.
    EXPECT_EQ(settings->GetComponent<Dropdown>()->value, 1);
}

TEST_F(ValueEventTest, AToggleSaysOnlyWhenItFlips) {
    Toggle& sound = Control<Toggle>();
    std::vector<bool> seen;
    sound.onValueChanged.AddListener([&seen](bool on) { seen.push_back(on); });
    sound.SetIsOn(true);
    sound.SetIsOn(true);
    // The silent flip leaves the toggle off, so the SetIsOn(false) after it changes nothing, and
    // the final SetIsOn(true) is the second and last event.
    sound.SetIsOnWithoutNotify(false);
    sound.SetIsOn(false);
    sound.SetIsOn(true);
    EXPECT_THAT(seen, ElementsAre(true, true));
    EXPECT_TRUE(sound.isOn);
}

TEST_F(ValueEventTest, ADropdownKeepsToItsOptionsAndShowsTheChosenOne) {
    GameObject& object = runtime.CreateObject("Quality");
    Text& caption = runtime.CreateObject("Caption", &object).AddComponent<Text>();
    Dropdown& quality = object.AddComponent<Dropdown>();
    // The caption is linked before the options are set, so that SetOptions can write "Low" into
    // it.
    quality.captionText = Ref<Text>(caption);
    quality.SetOptions({"Low", "Medium", "High"});
    EXPECT_EQ(caption.text, "Low");
    std::vector<int> seen;
    quality.onValueChanged.AddListener([&seen](std::int32_t v) { seen.push_back(v); });

    struct Case {
        std::int32_t set;
        std::int32_t kept;
        const char* shown;
    };
    // Index 7 is clamped to 2, which is already held, so it raises nothing. Index -3 is clamped to
    // 0, which is a change. Five calls therefore give the three events 2, 0 and 1.
    for (const Case& c : {Case{2, 2, "High"}, Case{2, 2, "High"}, Case{7, 2, "High"},
                          Case{-3, 0, "Low"}, Case{1, 1, "Medium"}}) {
        SCOPED_TRACE(c.set);
        quality.SetValue(c.set);
        EXPECT_EQ(quality.value, c.kept);
        EXPECT_EQ(caption.text, c.shown);
    }
    EXPECT_THAT(seen, ElementsAre(2, 0, 1));

    quality.SetValueWithoutNotify(2);
    quality.SetOptions({"Only"});  // fewer options pull the choice in, quietly
    EXPECT_EQ(quality.value, 0);
    EXPECT_EQ(caption.text, "Only");
    // With no options left the value rests at 0, although there is no option at that index, and
    // the caption is emptied.
    quality.SetOptions({});
    EXPECT_EQ(quality.value, 0);
    EXPECT_EQ(caption.text, "");
    EXPECT_THAT(seen, ElementsAre(2, 0, 1));
}

}  // namespace
}  // namespace trainsim::ui_test
