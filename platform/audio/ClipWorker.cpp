// The clip worker's queue and thread.
#include "platform/audio/ClipWorker.h"

#include <algorithm>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipSynth.h"

namespace trainsim {

// Clips wait in a queue as jobs, each holding its own copy of the clip's data and sharing the
// object that receives the samples. With a thread, Run takes one job at a time off the front and
// synthesises it whole with the lock released. In Caller mode MakeSome does the work in slices,
// and a half-made job stays in the queue with its progress. One condition variable serves both the
// sleeping thread and callers in WaitUntilDone, so every change notifies all of them.
ClipWorker::ClipWorker(Threading threading) : threading_(threading) {}

ClipWorker::~ClipWorker() {
    {
        // The lock must be released before the join: Run has to take it again to see stopping_, so
        // joining under it would deadlock.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    changed_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void ClipWorker::Add(const AudioClip& clip) {
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(Job{clip.Recipe(), clip.Made(), nullptr});
        if (threading_ == Threading::OwnThread && !thread_.joinable()) {
            thread_ = std::thread([this] { Run(); });
        }
    }
    changed_.notify_all();
}

void ClipWorker::Hurry(const ClipSamples& made) {
    const std::lock_guard lock(mutex_);
    // Matched by address. A clip the thread has already taken is no longer in the queue, so
    // hurrying it does nothing.
    const auto it = std::find_if(queue_.begin(), queue_.end(),
                                 [&made](const Job& job) { return job.made.get() == &made; });
    if (it != queue_.end() && it != queue_.begin()) {
        Job job = std::move(*it);
        queue_.erase(it);
        queue_.push_front(std::move(job));
    }
}

std::size_t ClipWorker::Pending() const {
    const std::lock_guard lock(mutex_);
    return queue_.size() + inHand_;
}

bool ClipWorker::WaitUntilDone(std::chrono::milliseconds within) const {
    std::unique_lock lock(mutex_);
    if (threading_ == Threading::Caller) {
        return queue_.empty() && inHand_ == 0;
    }
    return changed_.wait_for(lock, within, [this] { return queue_.empty() && inHand_ == 0; });
}

void ClipWorker::Make(const Job& job) {
    if (!job.made->Get()) {
        job.made->Set(std::make_shared<const std::vector<float>>(Synthesise(*job.recipe)));
    }
}

bool ClipWorker::MakeSome(std::size_t samples) {
    if (threading_ != Threading::Caller) {
        return false;
    }
    bool worked = false;
    std::size_t spent = 0;
    // Only this thread reaches the queue here: the lock keeps the other members honest.
    std::unique_lock lock(mutex_);
    while (!queue_.empty() && (!worked || spent < samples)) {
        Job& job = queue_.front();
        lock.unlock();
        worked = true;
        if (!job.made->Get()) {
            if (!job.progress) {
                // The synthesis keeps a pointer to the recipe; both sit behind unique_ptr, so
                // Hurry can move the job within the queue without breaking it.
                job.progress = std::make_unique<ClipSynthesis>(*job.recipe);
            }
            const std::size_t before = job.progress->Work();
            // Passes on what is left of the budget: with 1000 samples and 400 spent finishing one
            // clip, the next gets 600.
            const bool done = job.progress->Advance(samples - std::min(samples, spent));
            spent += job.progress->Work() - before;
            if (!done) {
                return true;
            }
            job.made->Set(std::make_shared<const std::vector<float>>(job.progress->Take()));
        }
        lock.lock();
        queue_.pop_front();
        changed_.notify_all();
    }
    return worked;
}

void ClipWorker::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) {
            return;
        }
        Job job = std::move(queue_.front());
        queue_.pop_front();
        // Counted under the same lock as the pop, so Pending never misses the clip between queue
        // and synthesis.
        ++inHand_;
        lock.unlock();
        Make(job);
        lock.lock();
        --inHand_;
        changed_.notify_all();
    }
}

}  // namespace trainsim
