/*
 * Builds the small game the automation tests run on and drives the runner against it. The
 * fixture's constructor writes the boot scene as asset files, Start turns them into a booted
 * platform and runner, and Play, Evaluate and Check pass JSON through the checker. Start has to
 * come first, since those three read the platform. Events from the runner gather in one trace
 * until the next Start. The variables behind the static fields are process-wide and outlive a
 * fixture.
 */
#include "tests/apps/AutomationTestKit.h"

#include <unistd.h>
#include <fstream>

#include "apps/automation/Builtins.h"
#include "apps/automation/ScenarioFile.h"

namespace trainsim::automation_test {

// The latch makes this fire once, in the first frame whose time is at or past the threshold: with
// 0.45 and frames of 0.1 s, that is the frame at 0.5 s.
void Announcer::Update() {
    if (said_ || runtime().time().time() < after) {
        return;
    }
    said_ = true;
    runtime().log().Info(message);
    // A scene may leave this reference unset, and then there is only the log line.
    if (reveal) {
        reveal->SetActive(true);
    }
}

void BackCounter::Update() {
    if (runtime().input().GetBackKeyDown()) {
        ++presses;
    }
    if (runtime().input().GetAction(action::kBrake)) {
        ++brakeFrames;
    }
}

// These strings are the names that scene files and condition paths such as "Panel.count" use, so
// renaming one means changing the JSON in BootScene and in the tests too.
void RegisterTestTypes(TypeRegistry& types) {
    types.Component<Label>("Label").Field("text", &Label::text);
    types.Component<Panel>("Panel")
        .Field("count", &Panel::count)
        .Field("level", &Panel::level)
        .Field("gear", &Panel::gear)
        .Field("target", &Panel::target)
        .Field("unset", &Panel::unset)
        .Field("items", &Panel::items);
    types.Component<Announcer>("Announcer")
        .Field("after", &Announcer::after)
        .Field("message", &Announcer::message)
        .Field("reveal", &Announcer::reveal);
    types.Component<BackCounter>("BackCounter")
        .Field("presses", &BackCounter::presses)
        .Field("brakeFrames", &BackCounter::brakeFrames);
    types.StaticField("GameConstants.CurrentLevel", &currentLevel);
    types.StaticField("GameConstants.Gear", &currentGear);
}

// Spare comes before Game and also has a Panel and a Twin, so a lookup that took the first match
// regardless of activity would read a count of 1 instead of 3.
Json BootScene() {
    return Json::parse(R"({"objects": [
        {"name": "Spare", "active": false,
         "components": [{"type": "Panel", "count": 1}],
         "children": [{"name": "Twin"}]},
        {"name": "Game",
         "components": [{"type": "Panel", "count": 3, "level": 0.4, "gear": "Forward",
                         "target": "@Game/Menu/Play",
                         "items": ["@Game/Menu/Play", "@Game/Menu/Quit"]},
                        {"type": "BackCounter"}],
         "children": [{"name": "Menu", "children": [
             {"name": "Play", "components": [{"type": "Label", "text": "Play"}]},
             {"name": "Quit", "components": [{"type": "Label", "text": "Quit game"}]},
             {"name": "Title", "active": false, "components": [{"type": "Label", "text": "Level 3"}]},
             {"name": "Twin"}]}]},
        {"name": "Clock",
         "components": [{"type": "Announcer", "after": 0.45, "message": "ready",
                         "reveal": "@Game/Menu/Title"}]}
    ]})");
}

TempFolder::TempFolder() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    // Parameterized tests have slashes in their names, which would otherwise become nested folders
    // in the path.
    for (char& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    path_ = std::filesystem::path(::testing::TempDir()) /
            ("trainsim-automation-" + std::to_string(::getpid()) + "-" + name);
    // A process id can come round again, so a folder left by an earlier process is cleared before
    // use.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    // The overload with an error code reports a failed removal without throwing, which a
    // destructor must not do.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void WriteJson(const std::filesystem::path& file, const Json& json) {
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and can be read straight away.
    std::ofstream(file) << json.dump(2);
}

void WriteAssets(const std::filesystem::path& assets, const Json& bootScene) {
    WriteJson(assets / "scenes.json", {{"scenes", {"boot"}}});
    WriteJson(assets / "scenes" / "boot.json", bootScene);
}

AutomationTest::AutomationTest() {
    automation::RegisterBuiltins(registry);
    WriteAssets(folder.path() / "assets", BootScene());
    // Set for each test because the variable is global and would otherwise carry over whatever an
    // earlier test left in it.
    currentLevel = 7;
}

void AutomationTest::Start(automation::RunnerOptions options) {
    // The runner was built on a reference to the platform, so it goes first. Both are gone before
    // the new platform opens the same folders; the data folder itself is not emptied here.
    runner.reset();
    platform.reset();
    trace.clear();
    PlatformOptions platformOptions;
    platformOptions.assetsDir = folder.path() / "assets";
    platformOptions.dataDir = folder.path() / "data";
    platformOptions.registerGameTypes = registerTypes;
    std::vector<std::string> errors;
    platform = Platform::Create(platformOptions, errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    runner = std::make_unique<automation::Runner>(
        *platform, registry, options, [this](const Json& event) { trace.push_back(event); });
    ASSERT_TRUE(runner->Boot().ok);
}

std::vector<automation::Problem> AutomationTest::Check(const Json& scenario) const {
    std::vector<automation::Problem> problems;
    automation::CheckScenario(scenario, registry, platform->types(), problems);
    return problems;
}

// Wrapping the steps in a document lets the same checker serve as for a whole scenario, with paths
// that start at /steps. A malformed list fails the test and comes back as a failed result without
// running a step.
automation::RunResult AutomationTest::Play(const Json& steps) {
    std::vector<automation::Problem> problems;
    const automation::Scenario scenario =
        automation::CheckScenario({{"steps", steps}}, registry, platform->types(), problems);
    for (const automation::Problem& p : problems) {
        ADD_FAILURE() << "the test's scenario is malformed: at " << p.where << ": " << p.reason;
    }
    if (!problems.empty()) {
        return {false, std::nullopt, "malformed"};
    }
    return runner->Run(scenario.steps);
}

// Reports a malformed condition as a test failure, but unlike Play still goes on to evaluate it.
automation::Outcome AutomationTest::Evaluate(const Json& condition) {
    automation::Checker check(registry, platform->types());
    check.Condition(condition, "");
    for (const automation::Problem& p : check.problems()) {
        ADD_FAILURE() << "the test's condition is malformed: at " << p.where << ": " << p.reason;
    }
    return runner->Evaluate(condition);
}

std::vector<Json> AutomationTest::TraceOfType(const std::string& type) const {
    std::vector<Json> found;
    for (const Json& event : trace) {
        if (event.value("type", "") == type) {
            found.push_back(event);
        }
    }
    return found;
}

}  // namespace trainsim::automation_test
