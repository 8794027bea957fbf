// Makes clips' samples on a thread of its own, so that no frame ever waits on synthesis.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace trainsim {

class AudioClip;
class ClipSamples;

class ClipWorker {
public:
    ClipWorker() = default;
    // Finishes the clip in hand, drops the rest and joins the thread.
    ~ClipWorker();
    ClipWorker(const ClipWorker&) = delete;
    ClipWorker& operator=(const ClipWorker&) = delete;

    // Queues the clip (a copy of its data: the asset may go meanwhile); its samples land in
    // clip.Made(). The thread starts with the first clip.
    void Add(const AudioClip& clip);
    // Moves a queued clip to the front: something is waiting to play it.
    void Hurry(const ClipSamples& made);
    // Clips queued or in hand.
    std::size_t Pending() const;
    // Blocks until every queued clip is made; false when `within` passes first.
    bool WaitUntilDone(std::chrono::milliseconds within) const;

private:
    struct Job {
        std::unique_ptr<AudioClip> recipe;
        std::shared_ptr<ClipSamples> made;
    };
    void Run();

    mutable std::mutex mutex_;  ///< guards what follows
    mutable std::condition_variable changed_;
    std::deque<Job> queue_;
    std::size_t inHand_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace trainsim
