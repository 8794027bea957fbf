// Refs: weak handles that read null once their object is gone, and refuse to be called through.
#include <gtest/gtest.h>

#include <memory>

#include "tests/platform/runtime/Recorder.h"

namespace trainsim::runtime_test {
namespace {

TEST(ObjectRefTest, AnUnsetRefIsNullAndCallingThroughItThrows) {
    const Ref<GameObject> unset;
    const Ref<GameObject> null = nullptr;
    EXPECT_TRUE(unset.IsNull());
    EXPECT_FALSE(unset);
    EXPECT_TRUE(unset == null);
    EXPECT_THROW((void)unset->name(), MissingObjectError);
    EXPECT_THROW((void)*null, MissingObjectError);
    EXPECT_EQ(unset.Get(), nullptr);
}

TEST(ObjectRefTest, RefsCompareByObjectAndCastToDerivedComponents) {
    Journal journal;
    Runtime runtime;
    Recorder& recorder = AddRecorded(runtime, journal, "x");
    GameObject& other = runtime.CreateObject("y");

    const Ref<Behaviour> base(static_cast<Behaviour&>(recorder));
    const Ref<Recorder> derived = RefCast<Recorder>(base);
    EXPECT_EQ(derived.Get(), &recorder);
    EXPECT_TRUE(derived == base);
    EXPECT_TRUE(Ref<GameObject>(recorder.gameObject()) == Ref<GameObject>(&recorder.gameObject()));
    EXPECT_FALSE(Ref<GameObject>(other) == Ref<GameObject>(recorder.gameObject()));
    EXPECT_TRUE(recorder.gameObject().GetComponent<Recorder>() == derived);
    EXPECT_TRUE(other.GetComponent<Recorder>().IsNull());

    struct Unrelated : Behaviour {};
    EXPECT_TRUE(RefCast<Unrelated>(base).IsNull());
}

TEST(ObjectRefTest, RefsReadNullOnceTheRuntimeIsGone) {
    Journal journal;
    Ref<GameObject> root;
    Ref<GameObject> child;
    Ref<Recorder> component;
    {
        Runtime runtime;
        Recorder& r = AddRecorded(runtime, journal, "root");
        root = Ref<GameObject>(r.gameObject());
        child = Ref<GameObject>(runtime.CreateObject("child", &r.gameObject()));
        component = Ref<Recorder>(AddRecorded(runtime, journal, "leaf", child.Get()));
        runtime.Step(0.01);
        ASSERT_TRUE(root && child && component);
    }
    EXPECT_TRUE(root.IsNull());
    EXPECT_TRUE(child.IsNull());
    EXPECT_TRUE(component.IsNull());
    EXPECT_THROW((void)component->label(), MissingObjectError);
}

}  // namespace
}  // namespace trainsim::runtime_test
