// Changes reach the save file by themselves: after a game-time wait, and on suspend or quit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>

#include "PrefsTestSupport.h"

namespace trainsim::prefs_test {
namespace {

using Step = FaultyFileOps::Step;

struct TimingCase {
    const char* name;
    double delay;
    double fps;
    double startTime;
};

void PrintTo(const TimingCase& row, std::ostream* out) {
    *out << row.name;
}

class PrefsAutosaveTimingTest : public PrefsTest,
                                public ::testing::WithParamInterface<TimingCase> {};

TEST_P(PrefsAutosaveTimingTest, SavesInTheFirstFrameAfterTheDelay) {
    const TimingCase& c = GetParam();
    PrefsStore::Options options = StoreOptions();
    options.autoSaveDelay = c.delay;
    int saves = 0;
    PrefsStore store(options, log_.Fn(),
                     [&](const std::string& op, auto&, auto&) { saves += op == "save"; });
    store.Load();
    store.Tick(c.startTime);
    ASSERT_TRUE(store.SetInt("Level", 4));

    const double frame = 1.0 / c.fps;
    std::optional<double> savedAfter;
    for (int i = 1; !savedAfter && i < static_cast<int>((c.delay + 1.0) * c.fps); ++i) {
        const double now = c.startTime + i * frame;
        store.Tick(now);
        if (!store.Dirty()) {
            savedAfter = now - c.startTime;
        }
    }
    ASSERT_TRUE(savedAfter) << "never saved";
    // The first frame at which the change has waited the delay (the change happened after
    // the start frame, so that is at least one frame later).
    const double firstDueFrame = std::max(1.0, std::ceil(c.delay * c.fps - 1e-6));
    EXPECT_NEAR(*savedAfter, firstDueFrame * frame, 1e-9);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(Reload(log_)->GetInt("Level"), 4);
}

INSTANTIATE_TEST_SUITE_P(Delays, PrefsAutosaveTimingTest,
                         ::testing::Values(TimingCase{"default_60fps", 1.0, 60.0, 0.0},
                                           TimingCase{"default_30fps_late_start", 1.0, 30.0,
                                                      1234.5},
                                           TimingCase{"quarter_second", 0.25, 60.0, 0.0},
                                           TimingCase{"two_seconds_20fps", 2.0, 20.0, 10.0},
                                           TimingCase{"zero_is_next_frame", 0.0, 60.0, 0.0}),
                         RowName());

class PrefsAutosaveTest : public PrefsTest {};

// A setting changed every frame (a slider being dragged) must still reach the disk.
TEST_F(PrefsAutosaveTest, WaitCountsFromTheOldestUnsavedChange) {
    auto store = MakeStore();
    store->Load();
    store->Tick(0.0);
    for (int i = 0; i <= 60; ++i) {
        ASSERT_TRUE(store->SetFloat("Volume", static_cast<float>(i) / 100.0f));
        store->Tick(i / 60.0);
    }
    EXPECT_FALSE(store->Dirty());
    EXPECT_EQ(Reload(log_)->GetFloat("Volume"), 0.6f);

    // The next change waits its own full delay, not what is left from the previous one.
    ASSERT_TRUE(store->SetInt("Level", 2));
    store->Tick(1.5);
    EXPECT_TRUE(store->Dirty());
    store->Tick(1.99);
    EXPECT_TRUE(store->Dirty());
    store->Tick(2.0);
    EXPECT_FALSE(store->Dirty());
}

TEST_F(PrefsAutosaveTest, ChangeBeforeTheFirstFrameWaitsFromThatFrame) {
    auto store = MakeStore();
    store->Load();
    ASSERT_TRUE(store->SetInt("Level", 1));
    store->Tick(500.0);
    store->Tick(500.9);
    EXPECT_TRUE(store->Dirty());
    store->Tick(501.0);
    EXPECT_FALSE(store->Dirty());
}

// A new session may restart the game clock from zero while a change is waiting.
TEST_F(PrefsAutosaveTest, ClockGoingBackRestartsTheWait) {
    auto store = MakeStore();
    store->Load();
    store->Tick(50.0);
    ASSERT_TRUE(store->SetInt("Level", 1));
    store->Tick(50.5);
    store->Tick(0.0);
    store->Tick(0.9);
    EXPECT_TRUE(store->Dirty());
    store->Tick(1.0);
    EXPECT_FALSE(store->Dirty());
}

TEST_F(PrefsAutosaveTest, NothingIsWrittenWhileNothingChanged) {
    auto store = MakeStore();
    store->Load();
    for (int i = 0; i <= 600; ++i) {
        store->Tick(i / 60.0);
    }
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(fs_->Count(Step::Open), 0u);
    EXPECT_FALSE(std::filesystem::exists(PrefsFile()));

    ASSERT_TRUE(store->SetInt("Level", 1));
    for (int i = 601; i <= 1200; ++i) {
        store->Tick(i / 60.0);
    }
    EXPECT_EQ(fs_->Count(Step::Open, "prefs.json.tmp-"), 1u) << "one change, one write";
}

struct LifecycleCase {
    const char* name;
    void (PrefsStore::*call)();
};

void PrintTo(const LifecycleCase& row, std::ostream* out) {
    *out << row.name;
}

class PrefsLifecycleTest : public PrefsTest, public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(PrefsLifecycleTest, WritesAtOnce) {
    auto store = MakeStore();
    store->Load();
    store->Tick(0.0);
    ASSERT_TRUE(store->SetInt("Level", 9));
    store->Tick(0.1);
    (store.get()->*GetParam().call)();
    EXPECT_FALSE(store->Dirty());
    EXPECT_EQ(Reload(log_)->GetInt("Level"), 9);

    (store.get()->*GetParam().call)();
    EXPECT_EQ(fs_->Count(Step::Open, "prefs.json.tmp-"), 1u)
        << "nothing new to write the second time";
}

INSTANTIATE_TEST_SUITE_P(AppEvents, PrefsLifecycleTest,
                         ::testing::Values(LifecycleCase{"Suspend", &PrefsStore::Suspend},
                                           LifecycleCase{"Quit", &PrefsStore::Quit}),
                         RowName());

}  // namespace
}  // namespace trainsim::prefs_test
