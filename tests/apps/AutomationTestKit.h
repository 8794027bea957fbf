// A small booted game for the runner's tests: a few component types of every field kind the
// runner reads, a boot scene written to a temporary assets folder, and the runner around it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/automation/Registry.h"
#include "apps/automation/Runner.h"
#include "platform/Platform.h"
#include "platform/runtime/Enum.h"

namespace trainsim::automation_test {

using automation::Json;

TRAINSIM_ENUM(Gear, Neutral, Forward, Reverse)

class Label : public Behaviour {
public:
    std::string text;
};

class Panel : public Behaviour {
public:
    std::int32_t count = 0;
    float level = 0.0f;
    Gear gear = Gear::Neutral;
    Ref<GameObject> target;
    Ref<GameObject> unset;
    std::vector<Ref<GameObject>> items;
};

// Once game time reaches `after`: says `message` in the log and shows `reveal`.
class Announcer : public Behaviour {
public:
    float after = 0.0f;
    std::string message;
    Ref<GameObject> reveal;

    void Update() override;

private:
    bool said_ = false;
};

// Counts the frames in which the back key went down, and those in which the brake was held.
class BackCounter : public Behaviour {
public:
    std::int32_t presses = 0;
    std::int32_t brakeFrames = 0;
    void Update() override;
};

// "GameConstants.CurrentLevel", as the game's static fields will be.
inline std::int32_t currentLevel = 0;
inline Gear currentGear = Gear::Reverse;  ///< a static enum field, read by name or index

void RegisterTestTypes(TypeRegistry& types);

// The boot scene (active first where it matters, inactive twins before active ones):
//   Spare (inactive): Panel{count 1}, child Twin
//   Game: Panel{count 3, level 0.4, gear Forward, target Play, items [Play, Quit]}, BackCounter
//     Menu: Play (Label "Play"), Quit (Label "Quit game"), Title (inactive, Label "Level 3"),
//           Twin
//   Clock: Announcer{after 0.45, "ready", reveal Game/Menu/Title}
Json BootScene();

// A folder under the test temp dir that goes with the test.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

void WriteJson(const std::filesystem::path& file, const Json& json);

// Writes scenes.json and scenes/boot.json under `assets`.
void WriteAssets(const std::filesystem::path& assets, const Json& bootScene);

class AutomationTest : public ::testing::Test {
protected:
    AutomationTest();

    // A fresh platform and runner, booted (the boot scene is loaded).
    void Start(automation::RunnerOptions options = {});

    // Checks the steps as a scenario would be (a failed check fails the test) and runs them.
    automation::RunResult Play(const Json& steps);
    automation::Outcome Evaluate(const Json& condition);
    // Problems in a whole scenario document.
    std::vector<automation::Problem> Check(const Json& scenario) const;

    std::vector<Json> TraceOfType(const std::string& type) const;
    double GameTime() { return platform->runtime().time().time(); }
    std::int64_t Ticks() { return platform->runtime().time().ticks(); }

    TempFolder folder;
    // The component types the platform gets; a fixture may add its module's before Start.
    std::function<void(TypeRegistry&)> registerTypes = RegisterTestTypes;
    automation::Registry registry;
    std::vector<Json> trace;
    std::unique_ptr<Platform> platform;
    std::unique_ptr<automation::Runner> runner;
};

}  // namespace trainsim::automation_test
