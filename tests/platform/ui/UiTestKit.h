// Shared ground for the UI tests: a runtime with assets, tweens and the UI service, a component
// that notes what data wires to it, JSON builders for screens, and pointer helpers that go
// through the runtime's input queue like a backend does.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/runtime/Assets.h"
#include "platform/runtime/Runtime.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiSystem.h"

namespace trainsim::ui_test {

// Notes every call an event list makes on it, as "Method(value)".
class Recorder : public Behaviour {
public:
    std::vector<std::string> calls;

    void Clicked() { calls.push_back("Clicked()"); }
    void Volume(float v) { calls.push_back("Volume(" + std::to_string(v) + ")"); }
    void Flag(bool on) { calls.push_back(on ? "Flag(true)" : "Flag(false)"); }
    void Pick(std::int32_t index) { calls.push_back("Pick(" + std::to_string(index) + ")"); }
};

// {"name", "rect", "components", "children"}; a rect of {} keeps every default.
Json Node(const std::string& name, Json rect, Json components = Json::array(),
          Json children = Json::array());
// A root canvas of `order` holding `children`.
Json CanvasNode(const std::string& name, std::int32_t order, Json children);
// A rect placed by its top-left corner in its parent: x, y, width, height.
Json At(float x, float y, float width, float height);
// A rect stretched over the whole of its parent.
Json Stretch();

class UiTest : public ::testing::Test {
protected:
    UiTest();

    // Adds `json` as a template, checks it (a problem fails the test) and instantiates it.
    Ref<GameObject> Build(const Json& json);
    // The problems checking `json` as a template finds.
    std::vector<std::string> Problems(const Json& json);

    void Frame() { runtime.Step(1.0 / 60.0); }
    void Down(glm::vec2 at, int pointer = 0) { Queue(PointerEvent::Kind::Down, at, pointer); }
    void Move(glm::vec2 at, int pointer = 0) { Queue(PointerEvent::Kind::Move, at, pointer); }
    void Up(glm::vec2 at, int pointer = 0) { Queue(PointerEvent::Kind::Up, at, pointer); }
    // Down and Up at `at`, and the frame that takes them.
    void Click(glm::vec2 at) {
        Down(at);
        Up(at);
        Frame();
    }
    // The centre of an object's rect on the canvas.
    glm::vec2 CentreOf(const Ref<GameObject>& object) const;
    // The path of the object whose graphic takes the pointer at `at`, or "" over nothing.
    std::string HitAt(glm::vec2 at) const;

    Runtime runtime;
    std::shared_ptr<TypeRegistry> types;
    Assets& assets;
    Tweens& tweens;
    UiSystem& ui;
    std::vector<std::string> errors;  ///< error lines of the log

private:
    void Queue(PointerEvent::Kind kind, glm::vec2 at, int pointer);
    int templates_ = 0;
};

}  // namespace trainsim::ui_test
