// Destruction and scene loads: objects go at the end of the frame, children first, and every
// ref to them reads null from then on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/platform/runtime/Recorder.h"

namespace trainsim::runtime_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// killer, then root -> (a -> a1, b), all awake and started; per-frame noise muted except
// Update and LateUpdate.
class DestroyTest : public ::testing::Test {
protected:
    DestroyTest()
        : killer(AddRecorded(runtime, journal, "killer")),
          root(AddRecorded(runtime, journal, "root")),
          a(AddRecorded(runtime, journal, "a", &root.gameObject())),
          a1(AddRecorded(runtime, journal, "a1", &a.gameObject())),
          b(AddRecorded(runtime, journal, "b", &root.gameObject())) {
        journal.Mute("FixedUpdate");
        runtime.Step(0.01);
        journal.Mute("Update");
        journal.Mute("LateUpdate");
        journal.Take();
    }

    void DestroyInUpdate(std::vector<Recorder*> targets) {
        killer.onUpdate = [this, targets, done = false](Recorder&) mutable {
            if (std::exchange(done, true)) {
                return;  // the targets are gone by the next frame
            }
            for (Recorder* target : targets) {
                runtime.Destroy(target->gameObject());
            }
        };
    }

    Journal journal;
    Runtime runtime;
    Recorder& killer;
    Recorder& root;
    Recorder& a;
    Recorder& a1;
    Recorder& b;
};

TEST_F(DestroyTest, MarkedObjectsFinishTheFrameThenGoChildrenFirst) {
    // Update and LateUpdate are muted: this frame's are taken through hooks.
    std::vector<std::string> frame;
    for (Recorder* r : {&killer, &root, &a, &a1, &b}) {
        r->onUpdate = [&frame](Recorder& self) { frame.push_back("Update:" + self.label()); };
        r->onLateUpdate = [&frame](Recorder& self) {
            frame.push_back("LateUpdate:" + self.label());
        };
    }
    const Ref<GameObject> rootRef(root.gameObject());
    killer.onUpdate = [&](Recorder&) {
        frame.push_back("Update:killer");
        if (rootRef) {
            runtime.Destroy(*rootRef);
        }
    };
    const Ref<GameObject> leafRef(a1.gameObject());
    const Ref<Recorder> componentRef(b);
    root.onLateUpdate = [&](Recorder& self) {
        frame.push_back("LateUpdate:root");
        EXPECT_TRUE(rootRef);
        EXPECT_TRUE(self.gameObject().markedForDestroy());
    };

    runtime.Step(0.01);
    EXPECT_THAT(frame, ElementsAre("Update:killer", "Update:root", "Update:a", "Update:a1",
                                   "Update:b", "LateUpdate:killer", "LateUpdate:root",
                                   "LateUpdate:a", "LateUpdate:a1", "LateUpdate:b"));
    EXPECT_THAT(journal.Take(),
                ElementsAre("OnDisable:a1", "OnDestroy:a1", "OnDisable:a", "OnDestroy:a",
                            "OnDisable:b", "OnDestroy:b", "OnDisable:root", "OnDestroy:root"));

    EXPECT_TRUE(rootRef.IsNull());
    EXPECT_TRUE(leafRef == nullptr);
    EXPECT_FALSE(componentRef);
    EXPECT_THROW((void)rootRef->name(), MissingObjectError);
    EXPECT_THROW((void)componentRef->label(), MissingObjectError);
    EXPECT_THROW((void)*leafRef, MissingObjectError);
    EXPECT_EQ(runtime.ObjectCount(), 1u);
    EXPECT_FALSE(runtime.Find("root"));

    frame.clear();
    runtime.Step(0.01);
    EXPECT_THAT(frame, ElementsAre("Update:killer", "LateUpdate:killer"));
}

TEST_F(DestroyTest, DestroyingFromUpdateLeavesLaterUpdatesOfTheFrameInPlace) {
    int bUpdates = 0;
    b.onUpdate = [&](Recorder&) { ++bUpdates; };
    DestroyInUpdate({&b});
    runtime.Step(0.01);
    EXPECT_EQ(bUpdates, 1);
    runtime.Step(0.01);
    EXPECT_EQ(bUpdates, 1);
}

struct DestroyCase {
    const char* name;
    std::vector<const char*> targets;
    std::vector<std::string> expected;
};

class DestroyOrderTest : public DestroyTest, public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(DestroyOrderTest, EveryObjectGoesOnceChildrenFirst) {
    std::vector<Recorder*> targets;
    for (const char* name : GetParam().targets) {
        targets.push_back(std::string(name) == "a" ? &a : std::string(name) == "a1" ? &a1 : &root);
    }
    DestroyInUpdate(targets);
    runtime.Step(0.01);
    runtime.Step(0.01);
    EXPECT_THAT(journal.Take(), ElementsAreArray(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Targets, DestroyOrderTest,
    ::testing::Values(DestroyCase{"Twice", {"a1", "a1"}, {"OnDisable:a1", "OnDestroy:a1"}},
                      DestroyCase{"ChildThenParent",
                                  {"a1", "a"},
                                  {"OnDisable:a1", "OnDestroy:a1", "OnDisable:a", "OnDestroy:a"}},
                      DestroyCase{"ParentThenChild",
                                  {"a", "a1"},
                                  {"OnDisable:a1", "OnDestroy:a1", "OnDisable:a", "OnDestroy:a"}},
                      DestroyCase{
                          "LeafThenRoot",
                          {"a1", "root"},
                          {"OnDisable:a1", "OnDestroy:a1", "OnDisable:a", "OnDestroy:a",
                           "OnDisable:b", "OnDestroy:b", "OnDisable:root", "OnDestroy:root"}}),
    CaseName());

TEST_F(DestroyTest, OnDisableOnlyForWhatIsActiveAndEnabledOnDestroyOnlyForWhatWoke) {
    b.SetEnabled(false);
    a.gameObject().SetActive(false);
    GameObject& sleeper = runtime.CreateObject("sleeper", &root.gameObject());
    sleeper.SetActive(false);
    sleeper.AddComponent<Recorder>(journal, "sleeper");
    journal.Take();

    DestroyInUpdate({&root});
    runtime.Step(0.01);
    EXPECT_THAT(journal.Take(), ElementsAre("OnDestroy:a1", "OnDestroy:a", "OnDestroy:b",
                                            "OnDisable:root", "OnDestroy:root"));
}

TEST_F(DestroyTest, DestroyFromOnDestroyGoesInTheSameEndOfFrame) {
    b.onDestroy = [this](Recorder&) { runtime.Destroy(killer.gameObject()); };
    const Ref<GameObject> killerRef(killer.gameObject());
    DestroyInUpdate({&b});
    runtime.Step(0.01);
    EXPECT_THAT(journal.Take(),
                ElementsAre("OnDisable:b", "OnDestroy:b", "OnDisable:killer", "OnDestroy:killer"));
    EXPECT_TRUE(killerRef.IsNull());
}

TEST_F(DestroyTest, CallbacksOfADyingObjectMayAddComponentsAndObjects) {
    // Each adds to the dying object's own lists while the runtime walks them.
    a.onDisable = [](Recorder& self) {
        self.gameObject().AddComponent<Recorder>(self.journal(), "late1");
    };
    a.onDestroy = [](Recorder& self) {
        self.gameObject().AddComponent<Recorder>(self.journal(), "late2");
        self.runtime().CreateObject("orphan", &self.gameObject());
        auto detached = self.runtime().NewDetachedObject("detached");
        detached->AddComponent<Recorder>(self.journal(), "detached");
        self.runtime().AddDetachedChild(self.gameObject(), std::move(detached));
    };
    DestroyInUpdate({&a});
    runtime.Step(0.01);
    runtime.Step(0.01);
    EXPECT_THAT(journal.Take(),
                ElementsAre("OnDisable:a1", "OnDestroy:a1", "OnDisable:a", "OnDestroy:a"));
    EXPECT_FALSE(runtime.Find("root/a"));
    // An object created under a dying parent is made a root instead.
    EXPECT_TRUE(runtime.Find("orphan"));
}

TEST_F(DestroyTest, RoutineStartedByADyingObjectNeverRuns) {
    struct Starter : Behaviour {
        Routine Body(int* steps) {
            ++*steps;
            co_await NextFrame();
            ++*steps;
        }
    };
    auto& starter = a.gameObject().AddComponent<Starter>();
    int steps = 0;
    const Recorder::Hook start = [&starter, &steps](Recorder&) {
        starter.StartRoutine(starter.Body(&steps));
    };
    a.onDisable = start;
    a.onDestroy = start;
    DestroyInUpdate({&a});
    runtime.Step(0.01);
    runtime.Step(0.01);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(runtime.routines().Count(), 0u);
}

// ----- detached objects

TEST(DetachedObjectTest, DroppedBeforeAdoptionLeavesNothingBehind) {
    Journal journal;
    Runtime runtime;
    journal.Mute("FixedUpdate");
    {
        auto detached = runtime.NewDetachedObject("prefab");
        detached->AddComponent<Recorder>(journal, "prefab");
        auto child = runtime.NewDetachedObject("part");
        child->AddComponent<Recorder>(journal, "part");
        runtime.AddDetachedChild(*detached, std::move(child));
        // A loader that fails half-way drops what it built.
    }
    Recorder& live = AddRecorded(runtime, journal, "live");
    // The same from inside Update, where the runtime is walking the very list it was in.
    live.onUpdate = [&runtime, &journal](Recorder&) {
        auto detached = runtime.NewDetachedObject("spawn");
        detached->AddComponent<Recorder>(journal, "spawn");
    };
    runtime.Step(0.02);
    runtime.Step(0.02);
    EXPECT_THAT(journal.Take(),
                ElementsAre("Awake:live", "OnEnable:live", "Start:live", "Update:live",
                            "LateUpdate:live", "Update:live", "LateUpdate:live"));
}

TEST(DetachedObjectTest, AdoptedTreeWakesWholeAfterItIsBuilt) {
    Journal journal;
    Runtime runtime;
    auto root = runtime.NewDetachedObject("root");
    root->AddComponent<Recorder>(journal, "root");
    auto child = runtime.NewDetachedObject("child");
    child->AddComponent<Recorder>(journal, "child");
    auto hidden = runtime.NewDetachedObject("hidden");
    hidden->SetActive(false);
    hidden->AddComponent<Recorder>(journal, "hidden");
    runtime.AddDetachedChild(*root, std::move(child));
    runtime.AddDetachedChild(*root, std::move(hidden));
    EXPECT_THAT(journal.Lines(), IsEmpty());

    GameObject& adopted = runtime.Adopt(std::move(root));
    EXPECT_THAT(journal.Take(),
                ElementsAre("Awake:root", "OnEnable:root", "Awake:child", "OnEnable:child"));
    EXPECT_EQ(adopted.Path(), "root");
    EXPECT_EQ(adopted.Child(1).Path(), "root/hidden");
}

// ----- scene loads

class SceneLoadTest : public ::testing::Test {
protected:
    SceneLoadTest() {
        journal.Mute("FixedUpdate");
        journal.Mute("Update");
        journal.Mute("LateUpdate");
        journal.Mute("Start");
    }
    Journal journal;
    Runtime runtime;
};

TEST_F(SceneLoadTest, TakesPlaceAtTheEndOfTheFrameAndKeepsDontDestroyOnLoadRoots) {
    Recorder& keep = AddRecorded(runtime, journal, "keep");
    Recorder& keptChild = AddRecorded(runtime, journal, "keptChild", &keep.gameObject());
    Recorder& level = AddRecorded(runtime, journal, "level");
    AddRecorded(runtime, journal, "part", &level.gameObject());
    Recorder& hud = AddRecorded(runtime, journal, "hud");
    // Asked of a child, it keeps the child's root.
    runtime.DontDestroyOnLoad(keptChild.gameObject());
    hud.gameObject().SetActive(false);

    std::vector<int> loaded;
    runtime.SetSceneLoader([&](Runtime& rt, int index) {
        loaded.push_back(index);
        journal.Note("load:" + std::to_string(index));
        AddRecorded(rt, journal, "loaded");
    });
    runtime.Step(0.01);
    journal.Take();

    level.onUpdate = [&](Recorder&) { runtime.LoadScene(2); };
    level.onLateUpdate = [&](Recorder&) { journal.Note("still here"); };
    runtime.Step(0.01);
    EXPECT_THAT(journal.Take(), ElementsAre("still here", "OnDisable:part", "OnDestroy:part",
                                            "OnDisable:level", "OnDestroy:level", "OnDestroy:hud",
                                            "load:2", "Awake:loaded", "OnEnable:loaded"));
    EXPECT_THAT(loaded, ElementsAre(2));
    EXPECT_EQ(runtime.SceneIndex(), 2);
    EXPECT_TRUE(runtime.Find("keep/keptChild"));
    EXPECT_FALSE(runtime.Find("level"));
    EXPECT_FALSE(runtime.Find("hud"));
    EXPECT_EQ(runtime.RootObjects().size(), 2u);

    journal.Unmute("Start");
    runtime.Step(0.01);
    EXPECT_THAT(journal.Take(), ElementsAre("Start:loaded"));
}

TEST_F(SceneLoadTest, TheLastRequestOfAFrameWinsAndALoadFromTheLoaderWaitsAFrame) {
    std::vector<int> loaded;
    runtime.SetSceneLoader([&](Runtime& rt, int index) {
        loaded.push_back(index);
        if (index == 2) {
            rt.LoadScene(3);
        }
    });
    runtime.LoadScene(1);
    runtime.LoadScene(2);
    runtime.Step(0.01);
    EXPECT_THAT(loaded, ElementsAre(2));
    runtime.Step(0.01);
    EXPECT_THAT(loaded, ElementsAre(2, 3));
    runtime.Step(0.01);
    EXPECT_THAT(loaded, ElementsAre(2, 3));
}

TEST_F(SceneLoadTest, WhatTheLoadHandsToDestroyGoesInTheSameFrame) {
    // The old scene's last OnDestroy and the new scene's Awake both destroy something.
    Recorder& keep = AddRecorded(runtime, journal, "keep");
    runtime.DontDestroyOnLoad(keep.gameObject());
    Recorder& level = AddRecorded(runtime, journal, "level");
    level.onDestroy = [&](Recorder&) { runtime.Destroy(keep.gameObject()); };
    runtime.SetSceneLoader([&](Runtime& rt, int) {
        AddRecorded(rt, journal, "spare");
        GameObject& loaded = rt.CreateObject("loaded");
        loaded.SetActive(false);  // so that its Awake, set up below, comes with the activation
        loaded.AddComponent<Recorder>(journal, "loaded").onAwake = [&rt](Recorder&) {
            rt.Destroy(*rt.Find("spare"));
        };
        loaded.SetActive(true);
    });
    runtime.Step(0.01);
    journal.Take();

    runtime.LoadScene(1);
    runtime.Step(0.01);
    EXPECT_THAT(journal.Take(),
                ElementsAre("OnDisable:level", "OnDestroy:level", "Awake:spare", "OnEnable:spare",
                            "Awake:loaded", "OnEnable:loaded", "OnDisable:keep", "OnDestroy:keep",
                            "OnDisable:spare", "OnDestroy:spare"));
    EXPECT_FALSE(runtime.Find("keep"));
    EXPECT_FALSE(runtime.Find("spare"));
    EXPECT_EQ(runtime.ObjectCount(), 1u);
}

TEST_F(SceneLoadTest, WithoutALoaderTheSceneGoesAndAnErrorSaysWhy) {
    LogCapture log(runtime);
    AddRecorded(runtime, journal, "level");
    journal.Take();
    runtime.LoadScene(4);
    runtime.Step(0.01);
    EXPECT_THAT(journal.Take(), ElementsAre("OnDisable:level", "OnDestroy:level"));
    EXPECT_THAT(log.At(LogLevel::Error), ElementsAre(HasSubstr("4")));
}

}  // namespace
}  // namespace trainsim::runtime_test
