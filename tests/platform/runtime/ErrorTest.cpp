// Exceptions from game code: each is logged with the object path and the component, and the
// frame goes on as if that one callback had returned.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/platform/runtime/Recorder.h"

namespace trainsim::runtime_test {
namespace {

using ::testing::AllOf;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::SizeIs;

// Throws from the one callback it is told to; a routine or its wait condition when told so.
class Thrower : public Behaviour {
public:
    explicit Thrower(std::string where) : where_(std::move(where)) {}

    void Awake() override { Fail("Awake"); }
    void OnEnable() override { Fail("OnEnable"); }
    void Start() override {
        Fail("Start");
        if (where_ == "routine") {
            StartRoutine(FailingStep());
        } else if (where_ == "routine wait condition") {
            StartRoutine(FailingCondition());
        }
    }
    void FixedUpdate() override { Fail("FixedUpdate"); }
    void Update() override { Fail("Update"); }
    void LateUpdate() override { Fail("LateUpdate"); }
    void OnDisable() override { Fail("OnDisable"); }
    void OnDestroy() override { Fail("OnDestroy"); }

private:
    void Fail(const std::string& callback) {
        if (callback == where_) {
            throw std::runtime_error("boom");
        }
    }
    Routine FailingStep() {
        co_await NextFrame();
        throw std::runtime_error("boom");
    }
    Routine FailingCondition() {
        co_await WaitUntil([]() -> bool { throw std::runtime_error("boom"); });
    }

    std::string where_;
};

struct ErrorCase {
    const char* where;   ///< the callback that throws, as the log line names it
    std::size_t errors;  ///< over the run below: once, or once per frame for per-frame callbacks
};

class ContainedErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ContainedErrorTest, IsLoggedWithPathAndComponentAndEverythingElseRuns) {
    const ErrorCase& c = GetParam();
    Journal journal;
    journal.Mute("FixedUpdate");
    journal.Mute("LateUpdate");
    Runtime runtime;
    LogCapture log(runtime);

    GameObject& yard = runtime.CreateObject("Yard");
    GameObject& signal = runtime.CreateObject("Signal", &yard);
    signal.AddComponent<Thrower>(c.where);
    signal.AddComponent<Recorder>(journal, "neighbour");
    AddRecorded(runtime, journal, "other");

    runtime.Step(0.02);
    runtime.Step(0.02);
    runtime.Destroy(signal);
    runtime.Step(0.02);
    runtime.Step(0.02);

    EXPECT_THAT(log.At(LogLevel::Error), SizeIs(c.errors));
    EXPECT_THAT(log.At(LogLevel::Error), Each(AllOf(HasSubstr(c.where), HasSubstr("Yard/Signal"),
                                                    HasSubstr("Thrower"), HasSubstr("boom"))));
    EXPECT_THAT(
        journal.Take(),
        ElementsAre("Awake:neighbour", "OnEnable:neighbour", "Awake:other", "OnEnable:other",
                    "Start:neighbour", "Start:other", "Update:neighbour", "Update:other",
                    "Update:neighbour", "Update:other", "Update:neighbour", "Update:other",
                    "OnDisable:neighbour", "OnDestroy:neighbour", "Update:other"));
    EXPECT_EQ(runtime.routines().Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Callbacks, ContainedErrorTest,
                         ::testing::Values(ErrorCase{"Awake", 1}, ErrorCase{"OnEnable", 1},
                                           ErrorCase{"Start", 1}, ErrorCase{"FixedUpdate", 3},
                                           ErrorCase{"Update", 3}, ErrorCase{"LateUpdate", 3},
                                           ErrorCase{"OnDisable", 1}, ErrorCase{"OnDestroy", 1},
                                           ErrorCase{"routine", 1},
                                           ErrorCase{"routine wait condition", 1}),
                         [](const ::testing::TestParamInfo<ErrorCase>& param) {
                             std::string name;
                             for (const char ch : std::string(param.param.where)) {
                                 if (ch != ' ') {
                                     name += ch;
                                 }
                             }
                             return name;
                         });

TEST(ErrorTest, ExceptionsOfAnyTypeAreContained) {
    Runtime runtime;
    LogCapture log(runtime);
    Journal journal;
    Recorder& r = AddRecorded(runtime, journal, "odd");
    r.onUpdate = [](Recorder&) { throw 42; };
    runtime.Step(0.01);
    EXPECT_THAT(log.At(LogLevel::Error),
                ElementsAre(AllOf(HasSubstr("odd"), HasSubstr("unknown"))));
    EXPECT_EQ(runtime.log().ErrorCount(), 1u);
}

TEST(ErrorTest, ThrowingActivationCallbacksDoNotEscapeSetActive) {
    Runtime runtime;
    LogCapture log(runtime);
    Journal journal;
    Recorder& r = AddRecorded(runtime, journal, "x");
    r.onDisable = [](Recorder&) { throw std::runtime_error("boom"); };
    r.onEnable = [](Recorder&) { throw std::runtime_error("boom"); };
    EXPECT_NO_THROW(r.gameObject().SetActive(false));
    EXPECT_NO_THROW(r.gameObject().SetActive(true));
    EXPECT_THAT(log.At(LogLevel::Error),
                ElementsAre(HasSubstr("OnDisable"), HasSubstr("OnEnable")));
    EXPECT_TRUE(r.isActiveAndEnabled());
}

}  // namespace
}  // namespace trainsim::runtime_test
