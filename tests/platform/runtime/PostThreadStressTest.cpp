// Work posted from many threads while the main thread keeps running frames: each job runs once,
// on the main thread, each thread's jobs in the order it posted them. The thread-sanitizer build
// runs this too.
#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <thread>
#include <vector>

#include "platform/runtime/Runtime.h"

namespace trainsim::runtime_test {
namespace {

TEST(PostThreadStress, JobsPostedDuringFramesAllRunInOrderOnTheMainThread) {
    constexpr int kPosters = 6;
    constexpr int kEach = 300;
    Runtime runtime;
    const std::thread::id main = std::this_thread::get_id();
    std::vector<std::vector<int>> ran(kPosters);  // only touched on the main thread
    int offMain = 0;

    std::atomic<int> started{0};
    std::atomic<int> finished{0};
    std::vector<std::thread> posters;
    for (int p = 0; p < kPosters; ++p) {
        posters.emplace_back([&, p] {
            started.fetch_add(1);
            while (started.load() < kPosters) {
                std::this_thread::yield();
            }
            for (int i = 0; i < kEach; ++i) {
                runtime.Post([&, p, i] {
                    if (std::this_thread::get_id() != main) {
                        ++offMain;
                    }
                    ran[static_cast<std::size_t>(p)].push_back(i);
                });
            }
            finished.fetch_add(1);
        });
    }
    while (finished.load() < kPosters) {
        runtime.Step(1.0 / 60.0);  // drains what has arrived, while the posters go on
    }
    for (std::thread& poster : posters) {
        poster.join();
    }
    runtime.Step(1.0 / 60.0);

    EXPECT_EQ(offMain, 0);
    std::vector<int> inOrder(kEach);
    std::iota(inOrder.begin(), inOrder.end(), 0);
    for (int p = 0; p < kPosters; ++p) {
        EXPECT_EQ(ran[static_cast<std::size_t>(p)], inOrder) << "poster " << p;
    }
}

}  // namespace
}  // namespace trainsim::runtime_test
