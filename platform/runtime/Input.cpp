/*
 * Turns queued presses, releases, axis moves and pointer events into one steady picture per frame.
 * The queueing calls tell the listener first and then only fill the queues; what the getters read
 * changes in Latch, which drops the marks of the last frame, applies the queues and empties them.
 * Names never latched read as not held, zero or not moved.
 */
#include "platform/runtime/Input.h"

#include <algorithm>

namespace trainsim {

void Input::QueuePress(std::string_view action) {
    if (listener_) {
        listener_({QueuedInput::Kind::Press, action, 0.0f, {}});
    }
    auto it = actionQueue_.find(action);
    if (it == actionQueue_.end()) {
        it = actionQueue_.emplace(std::string(action), ActionQueue{}).first;
    }
    ++it->second.presses;
}

void Input::QueueRelease(std::string_view action) {
    if (listener_) {
        listener_({QueuedInput::Kind::Release, action, 0.0f, {}});
    }
    auto it = actionQueue_.find(action);
    if (it == actionQueue_.end()) {
        it = actionQueue_.emplace(std::string(action), ActionQueue{}).first;
    }
    // A flag is enough, since Latch lets the action go once, after the presses, however many
    // releases arrive.
    it->second.released = true;
}

void Input::QueueAxis(std::string_view axis, float value) {
    if (listener_) {
        listener_({QueuedInput::Kind::Axis, axis, value, {}});
    }
    // NaN from a broken device reads as rest rather than poisoning the slider it drives.
    const float v = value == value ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    axisQueue_.insert_or_assign(std::string(axis), v);
}

void Input::QueuePointer(const PointerEvent& event) {
    if (listener_) {
        listener_({QueuedInput::Kind::Pointer, {}, 0.0f, event});
    }
    pointerQueue_.push_back(event);
}

bool Input::GetActionDown(std::string_view action) const {
    const auto it = actions_.find(action);
    return it != actions_.end() && it->second.down;
}

bool Input::GetAction(std::string_view action) const {
    const auto it = actions_.find(action);
    return it != actions_.end() && it->second.held;
}

bool Input::GetActionUp(std::string_view action) const {
    const auto it = actions_.find(action);
    return it != actions_.end() && it->second.up;
}

int Input::ActionPresses(std::string_view action) const {
    const auto it = actions_.find(action);
    return it == actions_.end() ? 0 : it->second.presses;
}

std::optional<float> Input::AxisMoved(std::string_view axis) const {
    const auto it = axes_.find(axis);
    if (it == axes_.end() || !it->second.moved) {
        return std::nullopt;
    }
    return it->second.value;
}

float Input::GetAxis(std::string_view axis) const {
    const auto it = axes_.find(axis);
    return it == axes_.end() ? 0.0f : it->second.value;
}

void Input::Latch() {
    // The marks last one frame, and the next loop visits only queued actions, so they are reset
    // for all here; held carries over.
    for (auto& [name, state] : actions_) {
        state.down = false;
        state.up = false;
        state.presses = 0;
    }
    for (const auto& [name, queued] : actionQueue_) {
        ActionState& state = actions_[name];
        if (queued.presses > 0) {
            // An auto-repeat on a held action raises presses but not down.
            state.down = !state.held;
            state.presses = queued.presses;
            state.held = true;
        }
        // Runs after the presses, so a tap within one frame gives down and up together with held
        // false. A release of an action that is not held is ignored.
        if (queued.released && state.held) {
            state.held = false;
            state.up = true;
        }
    }
    actionQueue_.clear();
    for (auto& [name, state] : axes_) {
        state.moved = false;
    }
    for (const auto& [name, value] : axisQueue_) {
        // QueueAxis always stores a number, so the optional is filled. Moved is set even if the
        // value is the same as before.
        axes_[name] = {*value, true};
    }
    axisQueue_.clear();
    // Swapping before clearing hands over the new events and reuses the old buffer for the next
    // ones.
    pointerFrame_.swap(pointerQueue_);
    pointerQueue_.clear();
}

}  // namespace trainsim
