// Player input as the game sees it: named actions (went down, held, let go, how often pressed),
// axes, and pointer events for the UI. Backends and the scenario runner queue; the frame latches,
// so the whole frame reads one consistent picture. The game asks for actions, never for a device.
#pragma once

#include <array>
#include <functional>
#include <glm/vec2.hpp>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trainsim {

// The actions backends produce. A backend maps keys, buttons, triggers and sticks onto them.
namespace action {
inline constexpr std::string_view kBack = "back";
inline constexpr std::string_view kThrottleUp = "throttle-up";
inline constexpr std::string_view kThrottleDown = "throttle-down";
inline constexpr std::string_view kBrake = "brake";
inline constexpr std::string_view kLights = "lights";
inline constexpr std::string_view kHorn = "horn";
inline constexpr std::string_view kCamera = "camera";
inline constexpr std::string_view kHelp = "help";
inline constexpr std::array<std::string_view, 8> kAll = {
    kBack, kThrottleUp, kThrottleDown, kBrake, kLights, kHorn, kCamera, kHelp};
}  // namespace action

// Axes hold a share of their range, 0..1 (a trigger, a stick pushed one way).
namespace axis {
inline constexpr std::string_view kThrottle = "throttle";
inline constexpr std::string_view kBrake = "brake";
}  // namespace axis

struct PointerEvent {
    enum class Kind { Down, Move, Up };
    Kind kind = Kind::Down;
    glm::vec2 position{0.0f};  ///< in reference-canvas pixels (1920x1080), origin top left
    int pointer = 0;
};

// One event as a backend queued it, for whoever keeps a journal of the devices.
struct QueuedInput {
    enum class Kind { Press, Release, Axis, Pointer };
    Kind kind = Kind::Press;
    std::string_view name;  ///< the action or axis
    float value = 0.0f;     ///< the axis' value as queued, before clamping
    PointerEvent pointer;
};

class Input {
public:
    // Hears every event as it is queued, before the frame takes it; empty: nobody listens.
    void SetListener(std::function<void(const QueuedInput&)> listener) {
        listener_ = std::move(listener);
    }

    // ----- queued by backends and automation; takes effect in the input phase of the next frame
    // A press of the action (a key's auto-repeat is a press too, while the action stays held).
    void QueuePress(std::string_view action);
    void QueueRelease(std::string_view action);
    // The axis moved to `value` (clamped to 0..1); the last value queued in a frame counts.
    void QueueAxis(std::string_view axis, float value);
    void QueuePointer(const PointerEvent& event);
    // The back key is the "back" action, tapped: it goes down in the next frame however often it
    // was pressed before.
    void QueueBackKey() {
        QueuePress(action::kBack);
        QueueRelease(action::kBack);
    }

    // ----- read by the game during the frame
    // The action went from let go to held in this frame (a press and release within one frame
    // still counts).
    bool GetActionDown(std::string_view action) const;
    // The action is held after this frame's input.
    bool GetAction(std::string_view action) const;
    // The action was let go in this frame.
    bool GetActionUp(std::string_view action) const;
    // Presses in this frame, auto-repeats included: a held throttle key keeps moving the lever.
    int ActionPresses(std::string_view action) const;
    // The axis' value when it moved in this frame; nothing when it did not.
    std::optional<float> AxisMoved(std::string_view axis) const;
    // The axis' value as last moved (0 before it ever moved).
    float GetAxis(std::string_view axis) const;

    bool GetBackKeyDown() const { return GetActionDown(action::kBack); }

    // The pointer events of this frame, in order; the UI takes them in the input phase.
    const std::vector<PointerEvent>& PointerEvents() const { return pointerFrame_; }

    // Called by the runtime at the start of the input phase.
    void Latch();

private:
    struct ActionState {
        bool held = false;
        bool down = false;  ///< went down this frame
        bool up = false;    ///< let go this frame
        int presses = 0;
    };
    struct ActionQueue {
        int presses = 0;
        bool released = false;
    };
    struct AxisState {
        float value = 0.0f;
        bool moved = false;
    };

    std::map<std::string, ActionQueue, std::less<>> actionQueue_;
    std::map<std::string, ActionState, std::less<>> actions_;
    std::map<std::string, std::optional<float>, std::less<>> axisQueue_;
    std::map<std::string, AxisState, std::less<>> axes_;
    std::vector<PointerEvent> pointerQueue_;
    std::vector<PointerEvent> pointerFrame_;
    std::function<void(const QueuedInput&)> listener_;
};

}  // namespace trainsim
