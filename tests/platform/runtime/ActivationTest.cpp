// Activation and deactivation: which callbacks run, in which order, including callbacks that
// switch other objects (or themselves) on and off while the walk is under way.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/platform/runtime/Recorder.h"

namespace trainsim::runtime_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// root -> (a -> a1, b): built under an inactive root so that nothing wakes before the test
// switches it on.
class ActivationTest : public ::testing::Test {
protected:
    ActivationTest()
        : root(Inactive(runtime.CreateObject("root"))),
          a(runtime.CreateObject("a", &root)),
          a1(runtime.CreateObject("a1", &a)),
          b(runtime.CreateObject("b", &root)),
          rootC(root.AddComponent<Recorder>(journal, "root")),
          aC(a.AddComponent<Recorder>(journal, "a")),
          a1C(a1.AddComponent<Recorder>(journal, "a1")),
          bC(b.AddComponent<Recorder>(journal, "b")) {}

    static GameObject& Inactive(GameObject& object) {
        object.SetActive(false);
        return object;
    }

    // Every component's OnEnable and OnDisable calls pair up with what it is now.
    void ExpectBalanced() {
        std::map<std::string, int> open;
        for (const std::string& line : journal.History()) {
            const auto colon = line.find(':');
            const std::string what = line.substr(0, colon);
            const std::string who = line.substr(colon + 1);
            if (what == "OnEnable") {
                EXPECT_EQ(++open[who], 1) << "second OnEnable without OnDisable: " << who;
            } else if (what == "OnDisable") {
                EXPECT_EQ(--open[who], 0) << "OnDisable without OnEnable: " << who;
            }
        }
        for (Recorder* c : {&rootC, &aC, &a1C, &bC}) {
            EXPECT_EQ(open[c->label()] == 1, c->isActiveAndEnabled()) << c->label();
        }
    }

    Journal journal;
    Runtime runtime;
    GameObject& root;
    GameObject& a;
    GameObject& a1;
    GameObject& b;
    Recorder& rootC;
    Recorder& aC;
    Recorder& a1C;
    Recorder& bC;
};

TEST_F(ActivationTest, NothingWakesUnderAnInactiveRoot) {
    EXPECT_THAT(journal.Lines(), IsEmpty());
    EXPECT_FALSE(a1.activeInHierarchy());
    EXPECT_TRUE(a1.activeSelf());
}

TEST_F(ActivationTest, WalksTheNewlyActiveSubtreeDepthFirstSkippingInactiveObjects) {
    b.SetActive(false);
    auto& disabled = root.AddComponent<Recorder>(journal, "root2");
    disabled.SetEnabled(false);

    root.SetActive(true);
    EXPECT_THAT(journal.Take(), ElementsAre("Awake:root", "OnEnable:root", "Awake:a", "OnEnable:a",
                                            "Awake:a1", "OnEnable:a1"));

    b.SetActive(true);
    EXPECT_THAT(journal.Take(), ElementsAre("Awake:b", "OnEnable:b"));

    // A disabled component wakes when it is first enabled, not before.
    disabled.SetEnabled(true);
    EXPECT_THAT(journal.Take(), ElementsAre("Awake:root2", "OnEnable:root2"));
}

TEST_F(ActivationTest, DeactivationWalksTheSameWayAtOnceAndReactivationDoesNotWakeAgain) {
    root.SetActive(true);
    journal.Take();

    root.SetActive(false);
    EXPECT_THAT(journal.Take(),
                ElementsAre("OnDisable:root", "OnDisable:a", "OnDisable:a1", "OnDisable:b"));
    EXPECT_FALSE(b.activeInHierarchy());

    root.SetActive(true);
    EXPECT_THAT(journal.Take(),
                ElementsAre("OnEnable:root", "OnEnable:a", "OnEnable:a1", "OnEnable:b"));
}

TEST_F(ActivationTest, DeactivatingAChildOnlyTouchesItsSubtreeAndOwnFlagsAreKept) {
    root.SetActive(true);
    a1.SetActive(false);
    journal.Take();

    a.SetActive(false);
    EXPECT_THAT(journal.Take(), ElementsAre("OnDisable:a"));

    // a1 keeps its own flag: switching a back on leaves it off.
    a.SetActive(true);
    EXPECT_THAT(journal.Take(), ElementsAre("OnEnable:a"));
    EXPECT_FALSE(a1.activeInHierarchy());
}

TEST_F(ActivationTest, SettingTheSameFlagAgainDoesNothing) {
    root.SetActive(true);
    journal.Take();
    root.SetActive(true);
    aC.SetEnabled(true);
    EXPECT_THAT(journal.Take(), IsEmpty());
}

TEST_F(ActivationTest, OnEnableThatDeactivatesALaterSiblingLeavesItUntouched) {
    aC.onEnable = [this](Recorder&) { b.SetActive(false); };
    root.SetActive(true);
    EXPECT_THAT(journal.Lines(), ElementsAre("Awake:root", "OnEnable:root", "Awake:a", "OnEnable:a",
                                             "Awake:a1", "OnEnable:a1"));
    ExpectBalanced();

    aC.onEnable = nullptr;
    b.SetActive(true);
    EXPECT_EQ(journal.Count("Awake:b"), 1u);
    EXPECT_EQ(journal.Count("OnEnable:b"), 1u);
    ExpectBalanced();
}

TEST_F(ActivationTest, OnEnableThatDeactivatesAnEarlierSiblingDisablesIt) {
    bC.onEnable = [this](Recorder&) { a.SetActive(false); };
    root.SetActive(true);
    EXPECT_THAT(journal.Lines(),
                ElementsAre("Awake:root", "OnEnable:root", "Awake:a", "OnEnable:a", "Awake:a1",
                            "OnEnable:a1", "Awake:b", "OnEnable:b", "OnDisable:a", "OnDisable:a1"));
    ExpectBalanced();
}

TEST_F(ActivationTest, OnEnableDeepInTheWalkThatDeactivatesTheRootEndsTheWalk) {
    a1C.onEnable = [this](Recorder&) { root.SetActive(false); };
    root.SetActive(true);
    EXPECT_THAT(journal.Lines(),
                ElementsAre("Awake:root", "OnEnable:root", "Awake:a", "OnEnable:a", "Awake:a1",
                            "OnEnable:a1", "OnDisable:root", "OnDisable:a", "OnDisable:a1"));
    ExpectBalanced();
    EXPECT_FALSE(b.activeInHierarchy());
}

TEST_F(ActivationTest, OnDisableThatReactivatesTheRootFlipsTheWalkBack) {
    root.SetActive(true);
    journal.Take();
    bool once = true;
    rootC.onDisable = [&](Recorder&) {
        if (std::exchange(once, false)) {
            root.SetActive(true);
        }
    };
    root.SetActive(false);
    EXPECT_THAT(journal.Lines(), ElementsAre("OnDisable:root", "OnEnable:root"));
    ExpectBalanced();
    EXPECT_TRUE(a1.activeInHierarchy());
}

TEST_F(ActivationTest, AwakeThatDisablesItsComponentSkipsOnEnableUntilEnabledAgain) {
    journal.Mute("Update");
    aC.onAwake = [](Recorder& self) { self.SetEnabled(false); };
    root.SetActive(true);
    EXPECT_THAT(journal.Lines(), ElementsAre("Awake:root", "OnEnable:root", "Awake:a", "Awake:a1",
                                             "OnEnable:a1", "Awake:b", "OnEnable:b"));

    runtime.Step(0.01);
    EXPECT_EQ(journal.Count("Start:a"), 0u);

    aC.SetEnabled(true);
    runtime.Step(0.01);
    EXPECT_EQ(journal.Count("Awake:a"), 1u);
    EXPECT_EQ(journal.Count("OnEnable:a"), 1u);
    EXPECT_EQ(journal.Count("Start:a"), 1u);
    ExpectBalanced();
}

TEST_F(ActivationTest, AwakeThatDeactivatesItsObjectSkipsTheRestOfThatObject) {
    auto& second = a.AddComponent<Recorder>(journal, "a-second");
    aC.onAwake = [this](Recorder&) { a.SetActive(false); };
    root.SetActive(true);
    EXPECT_THAT(journal.Lines(),
                ElementsAre("Awake:root", "OnEnable:root", "Awake:a", "Awake:b", "OnEnable:b"));
    ExpectBalanced();
    journal.Take();

    aC.onAwake = nullptr;
    a.SetActive(true);
    EXPECT_THAT(journal.Take(), ElementsAre("OnEnable:a", "Awake:a-second", "OnEnable:a-second",
                                            "Awake:a1", "OnEnable:a1"));
    EXPECT_TRUE(second.isActiveAndEnabled());
}

TEST_F(ActivationTest, ComponentAddedToAnActiveObjectWakesAtOnceAndToAnInactiveOneLater) {
    root.SetActive(true);
    b.SetActive(false);
    journal.Take();

    a.AddComponent<Recorder>(journal, "late");
    EXPECT_THAT(journal.Take(), ElementsAre("Awake:late", "OnEnable:late"));

    b.AddComponent<Recorder>(journal, "sleeper");
    EXPECT_THAT(journal.Take(), IsEmpty());
    b.SetActive(true);
    EXPECT_THAT(journal.Take(), ElementsAre("OnEnable:b", "Awake:sleeper", "OnEnable:sleeper"));
}

TEST_F(ActivationTest, ComponentAddedInAwakeOfItsNeighbourWakesOnceInsideThatWalk) {
    aC.onAwake = [this](Recorder&) { a.AddComponent<Recorder>(journal, "added"); };
    root.SetActive(true);
    EXPECT_THAT(journal.Lines(), ElementsAre("Awake:root", "OnEnable:root", "Awake:a",
                                             "Awake:added", "OnEnable:added", "OnEnable:a",
                                             "Awake:a1", "OnEnable:a1", "Awake:b", "OnEnable:b"));
}

TEST_F(ActivationTest, CallbacksTogglingObjectsAndComponentsStayBalanced) {
    // Every OnEnable and OnDisable flips a seeded choice of object or component, nested as
    // deep as the flips go, until the budget runs out.
    Random random(42);
    int budget = 400;
    std::vector<GameObject*> objects = {&root, &a, &a1, &b};
    std::vector<Recorder*> components = {&rootC, &aC, &a1C, &bC};
    const Recorder::Hook flip = [&](Recorder&) {
        if (--budget < 0) {
            return;
        }
        const auto pick = static_cast<std::size_t>(random.Range(0, 8));
        if (pick < 4) {
            objects[pick]->SetActive(!objects[pick]->activeSelf());
        } else {
            components[pick - 4]->SetEnabled(!components[pick - 4]->enabled());
        }
    };
    for (Recorder* c : components) {
        c->onEnable = flip;
        c->onDisable = flip;
    }
    // From outside, switch a component back on and flip an object, in turn, so that the flips
    // inside cannot leave everything off for good.
    for (std::size_t round = 0; round < 400 && budget > 0; ++round) {
        components[round % components.size()]->SetEnabled(true);
        GameObject& object = *objects[(round / 2) % objects.size()];
        object.SetActive(!object.activeSelf());
        ExpectBalanced();
    }
    for (Recorder* c : components) {
        EXPECT_LE(journal.Count("Awake:" + c->label()), 1u);
    }
    EXPECT_LE(budget, 0) << "the flips died out before the budget was spent";
}

// Each step switches part of the tree, then one frame runs: Update goes to exactly the
// components whose object is active in the hierarchy, in creation order.
TEST_F(ActivationTest, UpdateFollowsTheObjectsFlagThroughEverySwitch) {
    journal.MuteCallbacks();
    journal.Unmute("Update");
    struct Step {
        const char* name;
        std::function<void()> change;
        std::vector<std::string> updated;
    };
    const std::vector<Step> steps = {
        {"all on", [&] { root.SetActive(true); }, {"root", "a", "a1", "b"}},
        {"a subtree off", [&] { a.SetActive(false); }, {"root", "b"}},
        {"a subtree on", [&] { a.SetActive(true); }, {"root", "a", "a1", "b"}},
        {"a1 off, its parent off and on",
         [&] {
             a1.SetActive(false);
             a.SetActive(false);
             a.SetActive(true);
         },
         {"root", "a", "b"}},
        {"a component added while b is off",
         [&] {
             b.SetActive(false);
             b.AddComponent<Recorder>(journal, "b2");
         },
         {"root", "a"}},
        {"root off", [&] { root.SetActive(false); }, {}},
        {"root, a1 and b on",
         [&] {
             root.SetActive(true);
             a1.SetActive(true);
             b.SetActive(true);
         },
         {"root", "a", "a1", "b", "b2"}},
        {"b goes", [&] { runtime.Destroy(b); }, {"root", "a", "a1", "b", "b2"}},
        {"b gone", [] {}, {"root", "a", "a1"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        journal.Take();
        runtime.Step(0.01);
        std::vector<std::string> expected;
        for (const std::string& label : step.updated) {
            expected.push_back("Update:" + label);
        }
        EXPECT_EQ(journal.Take(), expected);
    }
}

// ----- Start

class StartTest : public ::testing::Test {
protected:
    StartTest() {
        journal.Mute("FixedUpdate");
        journal.Mute("LateUpdate");
    }
    Journal journal;
    Runtime runtime;
};

TEST_F(StartTest, StartRunsOnceBeforeTheFirstUpdate) {
    AddRecorded(runtime, journal, "x");
    journal.Take();
    runtime.Step(0.01);
    runtime.Step(0.01);
    EXPECT_THAT(journal.Take(), ElementsAre("Start:x", "Update:x", "Update:x"));
}

TEST_F(StartTest, StartWaitsForTheComponentToBeEnabledOnAnActiveObject) {
    Recorder& x = AddRecorded(runtime, journal, "x");
    x.SetEnabled(false);
    runtime.Step(0.01);
    x.gameObject().SetActive(false);
    x.SetEnabled(true);
    runtime.Step(0.01);
    EXPECT_EQ(journal.Count("Start:x"), 0u);

    x.gameObject().SetActive(true);
    journal.Take();
    runtime.Step(0.01);
    EXPECT_THAT(journal.Take(), ElementsAre("Start:x", "Update:x"));
}

// A component created from inside a phase starts in the next frame's start phase and gets no
// Update before that, whichever phase created it.
class CreatedDuringPhaseTest : public StartTest,
                               public ::testing::WithParamInterface<const char*> {};

TEST_P(CreatedDuringPhaseTest, StartsInTheNextFrame) {
    const std::string phase = GetParam();
    Recorder& maker = AddRecorded(runtime, journal, "maker");
    bool made = false;
    const Recorder::Hook make = [&](Recorder&) {
        if (!std::exchange(made, true)) {
            AddRecorded(runtime, journal, "new");
        }
    };
    (phase == "Start"    ? maker.onStart
     : phase == "Update" ? maker.onUpdate
                         : maker.onLateUpdate) = make;
    journal.Mute("Awake");
    journal.Mute("OnEnable");
    journal.Take();

    runtime.Step(0.01);
    EXPECT_THAT(journal.Take(), ElementsAre("Start:maker", "Update:maker"));
    runtime.Step(0.01);
    EXPECT_THAT(journal.Take(), ElementsAre("Start:new", "Update:maker", "Update:new"));
}

INSTANTIATE_TEST_SUITE_P(Phases, CreatedDuringPhaseTest,
                         ::testing::Values("Start", "Update", "LateUpdate"));

TEST_F(StartTest, StartPhaseRunsInCreationOrder) {
    // Queued in one order, created in the other: Start follows creation.
    journal.Mute("Update");
    Recorder& first = AddRecorded(runtime, journal, "first");
    first.SetEnabled(false);
    runtime.Step(0.01);
    AddRecorded(runtime, journal, "second");
    first.SetEnabled(true);
    journal.Take();
    runtime.Step(0.01);
    EXPECT_THAT(journal.Take(), ElementsAre("Start:first", "Start:second"));
}

}  // namespace
}  // namespace trainsim::runtime_test
