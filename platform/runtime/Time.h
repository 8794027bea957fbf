// Game time: the scaled frame time, kept in whole nanoseconds so that waits compare exactly.
#pragma once

#include <cmath>
#include <cstdint>

namespace trainsim {

class Time {
public:
    static constexpr double kFixedDeltaTime = 0.02;  ///< one physics step
    static constexpr std::int64_t kFixedStepTicks = 20'000'000;
    static constexpr double kMaximumDeltaTime = 1.0 / 3.0;  ///< a longer frame is cut to this
    // The longest frame whose physics keeps pace with the clock. A longer one gets only this
    // frame's steps, so that a slow machine slows the train down instead of spiralling.
    static constexpr double kLongestSteadyFrame = 0.16;
    static constexpr int kMaxFixedStepsPerFrame = static_cast<int>(
        (static_cast<std::int64_t>(kLongestSteadyFrame * 1e9 + 0.5) + kFixedStepTicks - 1) /
        kFixedStepTicks);

    static std::int64_t ToTicks(double seconds) { return std::llround(seconds * 1e9); }
    static double ToSeconds(std::int64_t ticks) { return static_cast<double>(ticks) * 1e-9; }

    double time() const { return ToSeconds(ticks_); }  ///< scaled seconds since start
    std::int64_t ticks() const { return ticks_; }
    float deltaTime() const { return deltaTime_; }  ///< the scaled length of this frame
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return static_cast<float>(kFixedDeltaTime); }
    std::uint64_t frameCount() const { return frameCount_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) {
        if (std::isfinite(scale)) {
            timeScale_ = scale < 0.0f ? 0.0f : scale;
        }
    }

private:
    friend class Runtime;

    // Advances one frame by `realSeconds` of wall or scripted time; returns the scaled ticks,
    // none while the game is held (the unscaled time still passes).
    std::int64_t Advance(double realSeconds, bool held = false) {
        double unscaled = std::isfinite(realSeconds) && realSeconds > 0.0 ? realSeconds : 0.0;
        if (unscaled > kMaximumDeltaTime) {
            unscaled = kMaximumDeltaTime;
        }
        // The part of a tick each frame rounds away is carried, so that three frames of 1/30 s
        // make exactly 0.1 s and waits of whole frames end on the frame they should.
        const double exact = (held ? 0.0 : unscaled * timeScale_ * 1e9) + remainder_;
        const auto dt = static_cast<std::int64_t>(std::llround(exact));
        remainder_ = exact - static_cast<double>(dt);
        ticks_ += dt;
        ++frameCount_;
        unscaledDeltaTime_ = static_cast<float>(unscaled);
        deltaTime_ = static_cast<float>(ToSeconds(dt));
        return dt;
    }

    std::int64_t ticks_ = 0;
    double remainder_ = 0.0;  ///< nanoseconds rounded off earlier frames
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    float timeScale_ = 1.0f;
    std::uint64_t frameCount_ = 0;
};

}  // namespace trainsim
