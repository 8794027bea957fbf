// Player input as the game sees it: the back key's went-down flag for this frame, keys held,
// and pointer events for the UI. Backends and the scenario runner queue; the frame latches.
#pragma once

#include <glm/vec2.hpp>
#include <set>
#include <string>
#include <vector>

namespace trainsim {

struct PointerEvent {
    enum class Kind { Down, Move, Up };
    Kind kind = Kind::Down;
    glm::vec2 position{0.0f};  ///< in reference-canvas pixels (1920x1080), origin top left
    int pointer = 0;
};

class Input {
public:
    // Queued input takes effect in the input phase of the next frame.
    void QueueBackKey() { backQueued_ = true; }
    void QueuePointer(const PointerEvent& event) { pointerQueue_.push_back(event); }
    void QueueKeyDown(const std::string& key) { keysDownQueued_.insert(key); }
    void QueueKeyUp(const std::string& key) { keysUpQueued_.insert(key); }

    // The back key (Escape) went down in this frame.
    bool GetBackKeyDown() const { return backDown_; }
    bool GetKey(const std::string& key) const { return held_.contains(key); }
    bool GetKeyDown(const std::string& key) const { return down_.contains(key); }

    // The pointer events of this frame, in order; the UI takes them in the input phase.
    const std::vector<PointerEvent>& PointerEvents() const { return pointerFrame_; }

    // Called by the runtime at the start of the input phase.
    void Latch() {
        backDown_ = backQueued_;
        backQueued_ = false;
        pointerFrame_.swap(pointerQueue_);
        pointerQueue_.clear();
        down_.clear();
        for (const std::string& key : keysDownQueued_) {
            if (!held_.contains(key)) {
                down_.insert(key);
            }
            held_.insert(key);
        }
        for (const std::string& key : keysUpQueued_) {
            held_.erase(key);
        }
        keysDownQueued_.clear();
        keysUpQueued_.clear();
    }

private:
    bool backQueued_ = false;
    bool backDown_ = false;
    std::vector<PointerEvent> pointerQueue_;
    std::vector<PointerEvent> pointerFrame_;
    std::set<std::string> keysDownQueued_;
    std::set<std::string> keysUpQueued_;
    std::set<std::string> held_;
    std::set<std::string> down_;
};

}  // namespace trainsim
