// The UI test fixture: types, services, screen building and pointer input.
#include "UiTestKit.h"

#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTypes.h"

namespace trainsim::ui_test {

namespace {
// Registers the UI component types plus Recorder, builds screens out of JSON and drives them with
// queued pointer events. A screen goes in as a template, is checked, and is instantiated only when
// the check finds nothing. Pointer events wait in the runtime's input queue until a frame is
// stepped. Recorder's four methods are registered by name so that event lists in the data can call
// them.
std::shared_ptr<TypeRegistry> TestTypes() {
    auto types = std::make_shared<TypeRegistry>();
    RegisterUiTypes(*types);
    types->Component<Recorder>("Recorder")
        .Method("Clicked", &Recorder::Clicked)
        .Method("Volume", &Recorder::Volume)
        .Method("Flag", &Recorder::Flag)
        .Method("Pick", &Recorder::Pick);
    return types;
}
}  // namespace

Json Node(const std::string& name, Json rect, Json components, Json children) {
    return {{"name", name},
            {"rect", std::move(rect)},
            {"components", std::move(components)},
            {"children", std::move(children)}};
}

Json CanvasNode(const std::string& name, std::int32_t order, Json children) {
    return Node(name, Json::object(), {{{"type", "Canvas"}, {"sortingOrder", order}}},
                std::move(children));
}

// Anchors and pivot all sit at the parent's corner, so anchoredPosition is the plain offset of
// this rect's own corner. At(10, 20, 100, 50) spans x 10 to 110 and y 20 to 70 in the parent.
Json At(float x, float y, float width, float height) {
    return {{"anchorMin", {0, 0}},
            {"anchorMax", {0, 0}},
            {"pivot", {0, 0}},
            {"anchoredPosition", {x, y}},
            {"sizeDelta", {width, height}}};
}

Json Stretch() {
    return {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}};
}

UiTest::UiTest()
    : types(TestTypes()),
      assets(runtime.AddService(std::make_unique<Assets>(runtime, types))),
      tweens(AddTweens(runtime)),
      ui(AddUi(runtime)) {
    // The sink is added after the services are, so errors logged while those are being created are
    // not collected.
    runtime.log().AddSink([this](LogLevel level, const std::string& text) {
        if (level == LogLevel::Error) {
            errors.push_back(text);
        }
    });
}

std::vector<std::string> UiTest::Problems(const Json& json) {
    // The counter moves on even when the JSON is rejected, so no two templates of a test share a
    // name.
    const std::string name = "templates/Screen" + std::to_string(templates_++);
    try {
        assets.AddFromJson(name, json);
    } catch (const DataError& e) {
        return {e.what()};
    }
    return assets.Check();
}

Ref<GameObject> UiTest::Build(const Json& json) {
    // The name must be worked out before Problems() runs, because that call advances templates_.
    // The first screen is "templates/Screen0", and templates_ is already 1 by the time Find looks
    // it up.
    const std::string name = "templates/Screen" + std::to_string(templates_);
    const std::vector<std::string> problems = Problems(json);
    for (const std::string& problem : problems) {
        ADD_FAILURE() << "the test's screen does not load: " << problem;
    }
    if (!problems.empty()) {
        return {};
    }
    return assets.Instantiate(*assets.Find<Template>(name));
}

glm::vec2 UiTest::CentreOf(const Ref<GameObject>& object) const {
    return object->GetComponent<RectTransform>()->WorldRect().Center();
}

std::string UiTest::HitAt(glm::vec2 at) const {
    const Ref<Graphic> hit = ui.Raycast(at);
    return hit ? hit->gameObject().Path() : "";
}

void UiTest::Queue(PointerEvent::Kind kind, glm::vec2 at, int pointer) {
    PointerEvent event;
    event.kind = kind;
    event.position = at;
    event.pointer = pointer;
    runtime.input().QueuePointer(event);
}

}  // namespace trainsim::ui_test
