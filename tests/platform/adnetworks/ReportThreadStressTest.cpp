// Network reports from many SDK threads at once while the main thread keeps running frames and
// other threads subscribe and unsubscribe: every report is delivered once, on the main thread,
// each thread's reports in the order it sent them. The thread-sanitizer build runs this too.
#include <gmock/gmock.h>

#include <atomic>
#include <map>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/adnetworks/AdNetworksTestKit.h"

namespace trainsim::adnetworks_test {
namespace {

TEST_F(AdNetworksTest, ReportsFromManyThreadsDuringFramesAllArriveInOrderOnTheMainThread) {
    constexpr int kSenders = 6;
    constexpr int kEach = 150;
    constexpr int kSubscribers = 2;
    Ref<AdMobRewardBasedVideo> video = networks->admob().RewardBasedVideo();
    const std::thread::id main = std::this_thread::get_id();
    std::map<std::string, std::vector<int>> received;  // by sender, only touched on the main thread
    int offMain = 0;
    video->OnAdRewarded.AddListener([&](AdMobRewardBasedVideo&, const AdMobReward& reward) {
        if (std::this_thread::get_id() != main) {
            ++offMain;
        }
        received[reward.type].push_back(static_cast<int>(reward.amount));
    });

    std::atomic<int> started{0};
    std::atomic<int> finished{0};
    std::atomic<int> spareCalls{0};
    std::vector<std::thread> threads;
    const auto startTogether = [&started] {
        started.fetch_add(1);
        while (started.load() < kSenders + kSubscribers) {
            std::this_thread::yield();
        }
    };
    for (int s = 0; s < kSenders; ++s) {
        threads.emplace_back([&, s] {
            startTogether();
            for (int i = 0; i < kEach; ++i) {
                SandboxReport report{AdKind::rewarded, "reward", {}, {}};
                report.details = {{"type", "sender" + std::to_string(s)}, {"amount", i}};
                networks->Report("AdMob", std::move(report));
            }
            finished.fetch_add(1);
        });
    }
    for (int s = 0; s < kSubscribers; ++s) {
        threads.emplace_back([&] {
            startTogether();
            while (finished.load() < kSenders) {
                const ListenerToken token = video->OnAdRewarded.AddListener(
                    [&spareCalls](AdMobRewardBasedVideo&, const AdMobReward&) { ++spareCalls; });
                video->OnAdRewarded.RemoveListener(token);
            }
        });
    }
    while (finished.load() < kSenders) {
        Frame();  // delivers whatever has arrived so far, while the senders go on
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    Frame();

    EXPECT_EQ(offMain, 0);
    ASSERT_EQ(received.size(), static_cast<std::size_t>(kSenders));
    std::vector<int> inOrder(kEach);
    std::iota(inOrder.begin(), inOrder.end(), 0);
    for (const auto& [sender, amounts] : received) {
        EXPECT_EQ(amounts, inOrder) << sender;
    }
    EXPECT_EQ(video->OnAdRewarded.ListenerCount(), 1u);
}

}  // namespace
}  // namespace trainsim::adnetworks_test
