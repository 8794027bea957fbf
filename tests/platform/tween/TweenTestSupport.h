// Shared scene for the tween tests: a runtime with tweens, a button object and a fake image.
#pragma once

#include <functional>
#include <stdexcept>
#include <utility>

#include <gtest/gtest.h>

#include "platform/runtime/Runtime.h"
#include "platform/tween/Fadeable.h"
#include "platform/tween/Tweens.h"

namespace trainsim::tween_test {

// A UI image stand-in: keeps its alpha, and lets a test react to each new alpha.
class FakeImage : public Fadeable {
public:
    float GetAlpha() const override { return alpha; }
    void SetAlpha(float value) override {
        alpha = value;
        ++writes;
        if (onAlpha) {
            onAlpha(*this, value);
        }
    }

    float alpha = 1.0f;
    int writes = 0;
    std::function<void(FakeImage&, float)> onAlpha;
};

// An image whose renderer has failed: every alpha write throws.
class BrokenImage : public Fadeable {
public:
    float GetAlpha() const override { return 1.0f; }
    void SetAlpha(float /*value*/) override { throw std::runtime_error("texture lost"); }
};

// Runs `action` once, from the callback a test picks, to start tweens inside a frame.
class StartFrom : public Behaviour {
public:
    enum class Phase { Start, Update, LateUpdate };

    StartFrom(Phase phase, std::function<void()> action)
        : phase_(phase), action_(std::move(action)) {}

    void Start() override { RunIn(Phase::Start); }
    void Update() override { RunIn(Phase::Update); }
    void LateUpdate() override { RunIn(Phase::LateUpdate); }

    bool done() const { return !action_; }

private:
    void RunIn(Phase phase) {
        if (phase == phase_ && action_) {
            std::exchange(action_, {})();
        }
    }

    Phase phase_;
    std::function<void()> action_;
};

class TweenTest : public ::testing::Test {
protected:
    void Steps(int count, double dt) {
        for (int i = 0; i < count; ++i) {
            runtime.Step(dt);
        }
    }
    float ScaleOf(const GameObject& target) const { return target.transform().localScale.x; }

    Runtime runtime;
    Tweens& tweens = AddTweens(runtime);
    GameObject& button = runtime.CreateObject("Button");
    FakeImage& image = button.AddComponent<FakeImage>();
};

}  // namespace trainsim::tween_test
