/*
 * Builds a small level as JSON and drives the game through it for the gameplay tests. Launch
 * writes the level over a shipped file in the copied assets, then LaunchShipped starts the game,
 * waits out its opening load and runs until the objective popup shows. From there a test presses
 * OK, moves the panel's sliders and advances the physics step by step. Objects in the level find
 * each other by name through "@" references, so renaming one means changing the references to it
 * as well.
 */
#include "tests/gameplay/LevelTestKit.h"

#include <fstream>

#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/PointerReach.h"
#include "platform/ui/UiSystem.h"

namespace trainsim::game_test {

namespace {

// Places an object by its distance in metres along the track. The reference needs an object called
// Track with a RailTrack component in the same level.
Json Marker(float distance) {
    return {{"type", "RailMarker"}, {"track", "@Track:RailTrack"}, {"distance", distance}};
}

// The last size is the length along the track: 25 at 200 m covers 187.5 m to 212.5 m. With its
// centre 2 m up, a 6 m high box reaches from 1 m below the object to 5 m above it.
Json Trigger(std::initializer_list<float> size) {
    return {{"type", "BoxCollider"}, {"isTrigger", true}, {"center", {0, 2, 0}}, {"size", size}};
}

Json Placed(const std::string& name, float distance, Json components = Json::array(),
            bool active = true) {
    // An empty pair of braces passed as `components` makes a null Json, not an empty list, and
    // insert works on arrays only. Anything else that is not an array is dropped here too, so
    // callers must pass a list.
    if (!components.is_array()) {
        components = Json::array();
    }
    components.insert(components.begin(), Marker(distance));
    return {{"name", name}, {"active", active}, {"components", components}};
}

}  // namespace

// With a station, the finish is nested in the inactive Next object and cannot be reached until the
// station is served and switches Next on. Without one, the finish itself is the route and is
// active from the start.
Json TestLevelJson(const TestLevel& level) {
    Json finish = {
        {"name", "Finish"},
        {"children",
         {Placed("Finish Line", 600, {Trigger({8, 6, 25}), {{"type", "LevelCompleteScript"}}})}}};
    Json route = finish;
    if (level.withStation) {
        const std::string s = "@Station 1/";
        // The station's parts are laid out from this distance. At 200 m the lights stand at 186 m
        // and 214 m, just outside the stop volume, and the guard covers 229 m to 235 m.
        const float at = level.station;
        route = {{"name", "Station 1"},
                 {"children",
                  {Placed("Stop", at,
                          {Trigger({8, 6, 25}),
                           {{"type", "StationDropPoint"},
                            {"NextStations", s + "Next"},
                            {"GreenLight1", s + "Green 1"},
                            {"GreenLight2", s + "Green 2"},
                            {"RedLight1", s + "Red 1"},
                            {"RedLight2", s + "Red 2"},
                            {"Station1FailCube", s + "Guard"}}}),
                   Placed("Guard", at + 32,
                          {Trigger({8, 6, 6}),
                           {{"type", "LevelFailCube"}, {"reason", level.guardReason}}}),
                   Placed("Red 1", at + 14),
                   Placed("Red 2", at - 14),
                   Placed("Green 1", at + 14, {}, false),
                   Placed("Green 2", at - 14, {}, false),
                   {{"name", "Next"}, {"active", false}, {"children", {finish}}}}}};
        if (!level.stationName.empty()) {
            // The name is carried by a Text on the platform. This stays inside the station branch,
            // so a stationName has no effect when the level has no station.
            route["children"].push_back(
                Placed("Platform", at, {{{"type", "Text"}, {"text", level.stationName}}}));
        }
    }
    // Timer starts inactive so that the level can start it on OK, and Banner exists only as the
    // target of the cut-scene's end event. End Of Line covers 780 m to 790 m, short of the track's
    // end at 800 m.
    Json children = {
        {{"name", "Track"},
         {"components", {{{"type", "RailTrack"}, {"segments", {{{"length", 800}}}}}}}},
        Placed("Spawn Point", 20),
        {{"name", "Timer"}, {"active", false}, {"components", {{{"type", "TimerScript"}}}}},
        {{"name", "Banner"}},
        route,
        Placed("End Of Line", 785,
               {Trigger({8, 6, 10}), {{"type", "LevelFailCube"}, {"reason", "End of the line"}}})};
    for (std::size_t k = 0; k < level.limitSigns.size(); ++k) {
        const auto& [at, kph] = level.limitSigns[k];
        // Signs are numbered in the order given, not by distance: with 700 m listed before 400 m,
        // Limit Sign 1 is the farther one. Json::array makes the single component a list outright,
        // as Placed requires.
        children.push_back(Placed("Limit Sign " + std::to_string(k + 1), at,
                                  Json::array({{{"type", "SpeedLimitSign"}, {"limit", kph}}})));
    }
    return {{"name", "Test Level"},
            {"components",
             {{{"type", "LevelManager"},
               {"PrimaryObjectives", "Stop at the station, then reach the finish."},
               {"SecondaryObjectives", {"The finish is ahead."}},
               {"ContainsCutScene", level.cutScene},
               {"CutSceneDelay", level.cutSceneDelay},
               {"OnCutSceneEndEvent",
                {{{"target", "@Banner"}, {"call", "GameObject.SetActive"}, {"args", {false}}}}},
               {"PlayerSpawnPoint", "@Spawn Point"},
               {"timeAloted", level.time},
               {"timerScript", "@Timer:TimerScript"},
               {"SpeedLimitAllocated", level.limit}}}},
            {"children", children}};
}

void LevelTest::Launch(const TestLevel& testLevel, int index, int train) {
    CopyAssets();
    // File names count from one, so index 0 replaces Level1.json. The file has to be written after
    // the copy, which it overwrites, and before LaunchShipped starts the game.
    std::ofstream(assets / "levels" / ("Level" + std::to_string(index + 1) + ".json"))
        << TestLevelJson(testLevel).dump();
    LaunchShipped(index, train);
}

// A failed ASSERT returns from this function only; the calling test carries on after it.
void LevelTest::LaunchShipped(int index, int train) {
    StartInGameScene();
    ASSERT_TRUE(RunUntil([] { return !GameManager::gameManager->isLoading; }, 4.0));
    // StartGameplay takes no arguments: the level and the train are handed over through these
    // statics, so they must be set before the call.
    GameConstants::CurrentLevel = index;
    GameConstants::CurrentSelectedCharacter = train;
    MenuHandler::menuHandler->StartGameplay();
    ASSERT_TRUE(RunUntil([this] { return static_cast<bool>(Popup()); }, 10.0));
}

// Returns the first popup whose object is active in the hierarchy, or null when there is none.
// Inactive popups are passed over, so a null result means that nothing is showing.
Ref<DialougPopupHandler> LevelTest::Popup() {
    Ref<DialougPopupHandler> found;
    runtime().ForEachObject([&found](GameObject& object) {
        if (const auto popup = object.GetComponent<DialougPopupHandler>();
            popup && object.activeInHierarchy() && !found) {
            found = popup;
        }
    });
    return found;
}

// Needs an open popup, as the result of Popup is used unchecked. No frame runs here, so effects
// that wait for the next frame are not visible yet.
void LevelTest::PressOk() {
    Popup()->OkBtn->Press();
}

void LevelTest::Steps(int count) {
    for (int i = 0; i < count; ++i) {
        Step();
    }
}

// Goes through the panel's sliders, as a player would, so the level's panel must already have been
// spawned.
void LevelTest::Drive(float throttle, float brake, float acceleration) {
    panel().maxSpeedSlider->SetValue(throttle);
    panel().brakeSlider->SetValue(brake);
    panel().accelerationSlider->SetValue(acceleration);
}

// Counts the traced changes into `state`, which lets a test tell an event that happened once from
// one that was repeated.
int LevelTest::StateChangesTo(const std::string& state) const {
    return static_cast<int>(Matching(Traced("state"), {{"to", state}}).size());
}

void LevelTest::AnswerTheDialogs() {
    Dialogs& dialogs = runtime().GetService<Dialogs>();
    // Asks again after the press, so a dialog opened by answering the previous one is answered
    // too. A dialog needs at least one button here.
    while (dialogs.IsOpen()) {
        dialogs.Press(dialogs.Current()->buttons.front().label);
    }
}

void LevelTest::TakeTheControls() {
    PressOk();
    ASSERT_TRUE(RunUntil(
        [&] { return PointerReaches(runtime().GetService<UiSystem>(), *panel().maxSpeedSlider); },
        5.0));
}

}  // namespace trainsim::game_test
