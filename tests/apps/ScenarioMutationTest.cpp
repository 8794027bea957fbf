// Seeded damage to a scenario that uses every built-in step and condition: each mutant checks
// clean or comes back with problems that say where and why, and the check never throws.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "apps/automation/Builtins.h"
#include "apps/automation/ScenarioFile.h"
#include "tests/apps/AutomationTestKit.h"
#include "tests/support/JsonMutator.h"

namespace trainsim::automation_test {
namespace {

using automation::Problem;
using test_support::JsonMutator;

// Per seed.
constexpr int kMutants = 150;
constexpr int kTexts = 40;  ///< damaged text, read back through a file
constexpr std::size_t kMaxFailures = 8;

Json EveryStep() {
    return Json::parse(R"({"dt": 0.05, "seed": 42, "online": false, "steps": [
        {"wait": 2.5}, {"frames": 3},
        {"until": {"active": "Game/Menu/Title"}, "timeout": 5},
        {"key": "back"}, {"online": true},
        {"prefs": {"UnlockedLevel": 10, "SoundLevel": 0.5, "Name": "Ann"}},
        {"print": "Game/Menu/Play"}, {"print": "Panel.count"},
        {"print": "GameConstants.CurrentLevel"},
        {"expect": {"all": [{"exists": "Panel.items[1]"}, {"inactive": "Spare"},
                            {"text": "Label", "matches": "P.*"},
                            {"text": "Game/Menu/Quit", "contains": "Quit"},
                            {"value": "Panel.gear", "equals": "Forward"},
                            {"value": "GameConstants.Gear", "equals": 2},
                            {"prefs": "Missing", "equals": null},
                            {"any": [{"traced": {"type": "log", "contains": "ready"}},
                                     {"not": {"exists": "Nowhere"}}]}]}}
    ]})");
}

std::string Brief(const Json& doc) {
    std::string text = doc.dump(-1, ' ', false, Json::error_handler_t::replace);
    return text.size() > 400 ? text.substr(0, 400) + "..." : text;
}

class ScenarioMutation : public ::testing::TestWithParam<std::uint32_t> {
protected:
    ScenarioMutation() {
        RegisterPlatformTypes(types);
        RegisterTestTypes(types);
        automation::RegisterBuiltins(registry);
    }

    void Fail(const std::string& what, const Json& doc) {
        if (failures.size() < kMaxFailures) {
            failures.push_back(what + "\n    mutant: " + Brief(doc));
        }
    }

    // One document through the check: clean, or every problem placed and explained.
    void Check(const Json& doc) {
        std::vector<Problem> problems;
        automation::Scenario scenario;
        try {
            scenario = automation::CheckScenario(doc, registry, types, problems);
        } catch (const std::exception& e) {
            Fail(std::string("CheckScenario threw ") + typeid(e).name() + ": " + e.what(), doc);
            return;
        }
        for (const Problem& p : problems) {
            if ((!p.where.empty() && p.where[0] != '/') || p.reason.empty()) {
                Fail("a problem without a path or a reason: at \"" + p.where + "\": " + p.reason,
                     doc);
            }
        }
        if (!problems.empty()) {
            ++refused;
            return;
        }
        ++accepted;
        // Clean means every step came back, each named where it stands.
        const Json& steps = doc.at("steps");
        if (scenario.steps.size() != steps.size()) {
            Fail("a clean check returned " + std::to_string(scenario.steps.size()) + " of " +
                     std::to_string(steps.size()) + " steps",
                 doc);
            return;
        }
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (scenario.steps[i].where != "/steps/" + std::to_string(i)) {
                Fail("step " + std::to_string(i) + " is placed at " + scenario.steps[i].where, doc);
            }
        }
    }

    std::string Failures() const {
        std::string out;
        for (const std::string& f : failures) {
            out += "\n  " + f;
        }
        return out;
    }

    TypeRegistry types;
    automation::Registry registry;
    std::vector<std::string> failures;
    int accepted = 0;
    int refused = 0;
};

TEST(ScenarioMutationBase, TheOriginalChecksClean) {
    // The mutants start from a good scenario, so what breaks is the mutation's doing.
    TypeRegistry types;
    RegisterPlatformTypes(types);
    RegisterTestTypes(types);
    automation::Registry registry;
    automation::RegisterBuiltins(registry);
    std::vector<Problem> problems;
    automation::CheckScenario(EveryStep(), registry, types, problems);
    for (const Problem& p : problems) {
        ADD_FAILURE() << p.where << ": " << p.reason;
    }
}

TEST_P(ScenarioMutation, DamagedScenariosCheckCleanOrSayWhereAndWhy) {
    JsonMutator mutator(GetParam());
    const Json original = EveryStep();
    for (int i = 0; i < kMutants; ++i) {
        Check(mutator.Mutate(original));
    }
    EXPECT_TRUE(failures.empty()) << Failures();
    // Both outcomes were reached: the mutations are neither all fatal nor all harmless.
    EXPECT_GT(accepted, 0);
    EXPECT_GT(refused, 0);
}

TEST_P(ScenarioMutation, DamagedFilesAreOneProblemOrACheckedScenario) {
    JsonMutator mutator(GetParam() + 100);
    const TempFolder folder;
    const std::filesystem::path file = folder.path() / "damaged.json";
    const std::string text = EveryStep().dump(2);
    for (int i = 0; i < kTexts; ++i) {
        const std::string damaged = mutator.Damage(text);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
        std::vector<Problem> problems;
        std::optional<Json> json;
        try {
            json = automation::ReadScenarioFile(file, problems);
        } catch (const std::exception& e) {
            Fail(std::string("ReadScenarioFile threw ") + typeid(e).name() + ": " + e.what(),
                 Json(damaged));
            continue;
        }
        if (!json) {
            // Unreadable: one problem about the whole file.
            if (problems.size() != 1 || !problems[0].where.empty() || problems[0].reason.empty()) {
                Fail("an unreadable file gave " + std::to_string(problems.size()) + " problems",
                     Json(damaged));
            }
            ++refused;
            continue;
        }
        Check(*json);
    }
    EXPECT_TRUE(failures.empty()) << Failures();
    EXPECT_GT(refused, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ScenarioMutation, ::testing::Range<std::uint32_t>(1, 9));

}  // namespace
}  // namespace trainsim::automation_test
