// Event<Args...>: handlers in the order they were added, a handler added twice runs twice,
// tokens remove exactly one, and subscribing from other threads is safe.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/runtime/Event.h"

namespace trainsim {
namespace {

using ::testing::ElementsAre;

TEST(EventTest, HandlersRunInOrderAndTwiceWhenAddedTwice) {
    Event<int> event;
    std::vector<int> calls;
    const auto first = [&calls](int v) { calls.push_back(v); };
    event.AddListener(first);
    event.AddListener([&calls](int v) { calls.push_back(v * 10); });
    event.AddListener(first);
    event.Invoke(2);
    EXPECT_THAT(calls, ElementsAre(2, 20, 2));
}

TEST(EventTest, ATokenRemovesOnlyItsOwnHandler) {
    Event<> event;
    std::vector<char> calls;
    const ListenerToken a = event.AddListener([&] { calls.push_back('a'); });
    const ListenerToken b = event.AddListener([&] { calls.push_back('b'); });
    event.AddListener([&] { calls.push_back('c'); });
    EXPECT_TRUE(event.RemoveListener(b));
    EXPECT_FALSE(event.RemoveListener(b));  // already gone
    EXPECT_FALSE(event.RemoveListener(ListenerToken{}));
    event.Invoke();
    EXPECT_THAT(calls, ElementsAre('a', 'c'));
    EXPECT_TRUE(event.RemoveListener(a));
    EXPECT_EQ(event.ListenerCount(), 1u);
}

TEST(EventTest, HandlersMayChangeTheListWhileItRuns) {
    Event<> event;
    std::vector<char> calls;
    ListenerToken second;
    event.AddListener([&] {
        calls.push_back('a');
        event.RemoveListener(second);                      // still runs this time
        event.AddListener([&] { calls.push_back('n'); });  // runs from the next time
    });
    second = event.AddListener([&] { calls.push_back('b'); });
    event.Invoke();
    event.Invoke();
    EXPECT_THAT(calls, ElementsAre('a', 'b', 'a', 'n'));
}

TEST(EventTest, SubscribingFromOtherThreadsWhileInvokingIsSafe) {
    Event<> event;
    std::atomic<int> calls{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                const ListenerToken token = event.AddListener([&calls] { ++calls; });
                event.RemoveListener(token);
            }
        });
    }
    const ListenerToken kept = event.AddListener([&calls] { ++calls; });
    int invokes = 0;
    while (!stop) {
        event.Invoke();
        ++invokes;
        stop = invokes >= 2000;
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_GE(calls.load(), invokes);  // the kept handler ran every time
    EXPECT_EQ(event.ListenerCount(), 1u);
    EXPECT_TRUE(event.RemoveListener(kept));
}

}  // namespace
}  // namespace trainsim
