// The software driver draws with more threads than the game has cores, up to the driver's
// most, and a player's own choice of threads is left alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "platform/desktop/window/RasterThreads.h"

namespace trainsim::desktop {
namespace {

constexpr const char* kVariable = "LP_NUM_THREADS";

// Puts the variable back as the test found it.
class RasterThreadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* value = std::getenv(kVariable)) {
            saved_ = value;
        }
        unsetenv(kVariable);
    }
    void TearDown() override {
        if (saved_) {
            setenv(kVariable, saved_->c_str(), 1);
        } else {
            unsetenv(kVariable);
        }
    }

private:
    std::optional<std::string> saved_;
};

TEST_F(RasterThreadsTest, MoreThreadsThanCoresUpToTheDriversMost) {
    const std::pair<int, int> cases[] = {{1, 3}, {2, 4}, {4, 6}, {15, 17}, {30, 32}, {64, 32}};
    for (const auto& [cores, threads] : cases) {
        EXPECT_EQ(RasterThreadsFor(cores), threads) << cores << " cores";
    }
}

TEST_F(RasterThreadsTest, CountsTheCoresThisProcessMayUse) {
    const int cores = CoresAvailable();
    EXPECT_GE(cores, 1);
    if (const unsigned machine = std::thread::hardware_concurrency(); machine > 0) {
        EXPECT_LE(cores, static_cast<int>(machine));
    }
}

TEST_F(RasterThreadsTest, SetsTheDriversThreadsWhenThePlayerHasNot) {
    ChooseRasterThreads();
    const char* chosen = std::getenv(kVariable);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(std::string(chosen), std::to_string(RasterThreadsFor(CoresAvailable())));
}

TEST_F(RasterThreadsTest, KeepsThePlayersOwnChoice) {
    setenv(kVariable, "1", 1);
    ChooseRasterThreads();
    EXPECT_STREQ(std::getenv(kVariable), "1");
}

}  // namespace
}  // namespace trainsim::desktop
