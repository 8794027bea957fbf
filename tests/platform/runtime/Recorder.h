// Test tools for the runtime: a component that writes every callback it gets into a journal,
// with optional hooks to act from inside a callback, and a log capture.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/Behaviour.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"

namespace trainsim::runtime_test {

// Ordered lines "Callback:label"; per-frame callbacks can be muted where they would only add
// noise to what a test is about.
class Journal {
public:
    void Add(std::string_view what, std::string_view who) {
        std::string line = std::string(what) + ":" + std::string(who);
        history_.push_back(line);
        if (!muted_.contains(std::string(what))) {
            lines_.push_back(std::move(line));
        }
    }
    void Note(std::string line) {
        history_.push_back(line);
        lines_.push_back(std::move(line));
    }
    void Mute(std::string what) { muted_.insert(std::move(what)); }
    void Unmute(const std::string& what) { muted_.erase(what); }
    // Keeps only the lines a test notes itself.
    void MuteCallbacks() {
        for (const char* what : {"Awake", "OnEnable", "Start", "FixedUpdate", "Update",
                                 "LateUpdate", "OnDisable", "OnDestroy"}) {
            Mute(what);
        }
    }
    // The lines so far, and a fresh start for the next part of a test.
    std::vector<std::string> Take() { return std::exchange(lines_, {}); }
    const std::vector<std::string>& Lines() const { return lines_; }
    // Every line since the start, muted or taken ones too.
    const std::vector<std::string>& History() const { return history_; }
    std::size_t Count(std::string_view line) const {
        std::size_t n = 0;
        for (const std::string& l : lines_) {
            n += l == line ? 1 : 0;
        }
        return n;
    }

private:
    std::vector<std::string> lines_;
    std::vector<std::string> history_;
    std::set<std::string> muted_;
};

// Godot's counting test node, for this runtime: every callback goes into the journal, then its
// hook (if any) runs.
class Recorder : public Behaviour {
public:
    using Hook = std::function<void(Recorder&)>;

    Recorder(Journal& journal, std::string label) : journal_(&journal), label_(std::move(label)) {}

    void Awake() override { Call("Awake", onAwake); }
    void OnEnable() override { Call("OnEnable", onEnable); }
    void Start() override { Call("Start", onStart); }
    void FixedUpdate() override { Call("FixedUpdate", onFixedUpdate); }
    void Update() override { Call("Update", onUpdate); }
    void LateUpdate() override { Call("LateUpdate", onLateUpdate); }
    void OnDisable() override { Call("OnDisable", onDisable); }
    void OnDestroy() override { Call("OnDestroy", onDestroy); }

    const std::string& label() const { return label_; }
    Journal& journal() const { return *journal_; }

    Hook onAwake, onEnable, onStart, onFixedUpdate, onUpdate, onLateUpdate, onDisable, onDestroy;

private:
    void Call(std::string_view what, const Hook& hook) {
        journal_->Add(what, label_);
        if (hook) {
            hook(*this);
        }
    }

    Journal* journal_;  ///< owned by the test, which outlives the runtime
    std::string label_;
};

// Every line the runtime logs, by level.
struct LogCapture {
    struct Line {
        LogLevel level;
        std::string text;
    };
    std::vector<Line> lines;

    explicit LogCapture(Runtime& runtime) {
        runtime.log().AddSink([this](LogLevel level, const std::string& text) {
            lines.push_back({level, text});
        });
    }
    std::vector<std::string> At(LogLevel level) const {
        std::vector<std::string> out;
        for (const Line& line : lines) {
            if (line.level == level) {
                out.push_back(line.text);
            }
        }
        return out;
    }
};

// Names table-driven cases after their `name` field.
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& param) const {
        return param.param.name;
    }
};

// A root object with one recorder named after it.
inline Recorder& AddRecorded(Runtime& runtime, Journal& journal, const std::string& name,
                             GameObject* parent = nullptr) {
    return runtime.CreateObject(name, parent).AddComponent<Recorder>(journal, name);
}

}  // namespace trainsim::runtime_test
