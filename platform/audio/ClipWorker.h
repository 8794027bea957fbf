// Makes clips' samples on a thread of its own, so that no frame ever waits on synthesis; where
// there are no threads (the browser), on the caller's, a slice at a time between frames.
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
class ClipSynthesis;

class ClipWorker {
public:
    enum class Threading {
        OwnThread,  ///< a thread of its own starts with the first clip
        Caller,     ///< nothing is made but by MakeSome
    };

    explicit ClipWorker(Threading threading = Threading::OwnThread);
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
    // Blocks until every queued clip is made; false when `within` passes first. Without a thread
    // nothing is made meanwhile: true only when nothing is left.
    bool WaitUntilDone(std::chrono::milliseconds within) const;
    // Without a thread: works on the clips at the front of the queue here and now, for about
    // `samples` samples in all (ClipSynthesis), and hands each clip's samples over once they
    // are made; false when no clip was waiting. With a thread it leaves the work to it and
    // returns false.
    bool MakeSome(std::size_t samples);

private:
    struct Job {
        std::unique_ptr<AudioClip> recipe;
        std::shared_ptr<ClipSamples> made;
        std::unique_ptr<ClipSynthesis> progress;  ///< without a thread: how far it has got
    };
    void Run();
    static void Make(const Job& job);

    const Threading threading_;
    mutable std::mutex mutex_;  ///< guards what follows
    mutable std::condition_variable changed_;
    std::deque<Job> queue_;
    std::size_t inHand_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace trainsim
