// Draw order, hit testing and pointer dispatch for every canvas.
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <utility>

#include "platform/runtime/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectFrame.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace trainsim {

namespace {

// Child indices from the root down, the root's among the scene's roots: comparing two keys
// compares depth-first hierarchy order.
std::vector<std::size_t> HierarchyKey(const GameObject& object,
                                      const std::vector<Ref<GameObject>>& roots) {
    // Indices are gathered from the object upwards and reversed at the end. The second child of
    // the third root gets {2, 1} and that root itself {2}; a vector that is a prefix of another
    // compares as less, so a parent comes before its descendants.
    std::vector<std::size_t> key;
    const GameObject* at = &object;
    for (const GameObject* parent = at->Parent(); parent != nullptr; parent = at->Parent()) {
        std::size_t index = 0;
        while (index < parent->ChildCount() && &parent->Child(index) != at) {
            ++index;
        }
        key.push_back(index);
        at = parent;
    }
    // When the topmost object is not among the roots, the index is the number of roots, which
    // sorts it after all of them.
    const auto root = std::find_if(roots.begin(), roots.end(),
                                   [at](const Ref<GameObject>& r) { return r.Get() == at; });
    key.push_back(static_cast<std::size_t>(root - roots.begin()));
    std::reverse(key.begin(), key.end());
    return key;
}

// A canvas inside a switched-off canvas is not drawn, whatever its own sorting says.
bool HiddenByOuterCanvas(const Canvas& canvas) {
    // Starts at the parent, since the canvas's own enabled flag is checked by the caller.
    for (const GameObject* above = canvas.gameObject().Parent(); above != nullptr;
         above = above->Parent()) {
        for (const auto& component : above->Components()) {
            const auto* outer = dynamic_cast<const Canvas*>(component.get());
            if (outer != nullptr && !outer->destroyed() && !outer->enabled()) {
                return true;
            }
        }
    }
    return false;
}

using Visit = std::function<void(Graphic&, const Rect&)>;

// Depth first from a canvas's own object; `frame` is the object's own (null: it has no rect),
// carried down so that every rect is laid out once.
void WalkGraphics(const GameObject& object, const RectFrame* frame, const Visit& visit) {
    // An object without a rect shows none of its own graphics, but its children are still walked.
    if (frame != nullptr) {
        for (const auto& component : object.Components()) {
            auto* graphic = dynamic_cast<Graphic*>(component.get());
            if (graphic != nullptr && !graphic->destroyed() && graphic->enabled()) {
                visit(*graphic, frame->OnCanvas());
            }
        }
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        const GameObject& child = object.Child(i);
        if (!child.activeInHierarchy()) {
            continue;
        }
        // A nested canvas that is enabled and does not override sorting is walked here as part of
        // this layer.
        if (const Ref<Canvas> inner = child.GetComponent<Canvas>();
            inner && (!inner->enabled() || inner->overrideSorting)) {
            continue;  // switched off, or a layer of its own
        }
        if (const Ref<RectTransform> rect = child.GetComponent<RectTransform>()) {
            // Below an object without a rect, layout starts again from the whole screen instead of
            // from the last rect higher up.
            const RectFrame placed = rect->PlaceIn(frame != nullptr ? *frame : RectFrame::Screen());
            WalkGraphics(child, &placed, visit);
        } else {
            WalkGraphics(child, nullptr, visit);
        }
    }
}

}  // namespace

// ----- canvases and graphics

void UiSystem::AddCanvas(Canvas& canvas) {
    // A canvas listed twice would be drawn and hit-tested twice, and AddUi may offer one that is
    // already known.
    const bool known = std::any_of(canvases_.begin(), canvases_.end(),
                                   [&canvas](const Ref<Canvas>& c) { return c.Get() == &canvas; });
    if (!known) {
        canvases_.emplace_back(canvas);
    }
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
    std::erase_if(canvases_,
                  [&canvas](const Ref<Canvas>& c) { return c.IsNull() || c.Get() == &canvas; });
}

std::vector<Ref<Canvas>> UiSystem::CanvasesInDrawOrder() const {
    struct Layer {
        Ref<Canvas> canvas;
        std::vector<std::size_t> key;
    };
    const std::vector<Ref<GameObject>> roots = runtime_->RootObjects();
    std::vector<Layer> layers;
    for (const Ref<Canvas>& ref : canvases_) {
        const Canvas* canvas = ref.Get();
        if (canvas == nullptr || !canvas->isActiveAndEnabled() || !canvas->SortsOnItsOwn() ||
            HiddenByOuterCanvas(*canvas)) {
            continue;
        }
        // The key is built once per canvas here, because the sort compares each layer many times
        // and building a key walks the hierarchy.
        layers.push_back({ref, HierarchyKey(canvas->gameObject(), roots)});
    }
    std::sort(layers.begin(), layers.end(), [](const Layer& a, const Layer& b) {
        // sortingOrder decides first: a canvas with order 5 and key {0} is drawn after one with
        // order 0 and key {3}. With equal orders, {0, 2} is drawn before {1}.
        if (a.canvas->sortingOrder != b.canvas->sortingOrder) {
            return a.canvas->sortingOrder < b.canvas->sortingOrder;
        }
        return a.key < b.key;
    });
    std::vector<Ref<Canvas>> ordered;
    ordered.reserve(layers.size());
    for (Layer& layer : layers) {
        ordered.push_back(std::move(layer.canvas));
    }
    return ordered;
}

void UiSystem::ForEachGraphic(const Canvas& canvas, const Visit& visit) const {
    if (!canvas.isActiveAndEnabled()) {
        return;
    }
    const Ref<RectTransform> rect = canvas.gameObject().GetComponent<RectTransform>();
    if (!rect) {
        WalkGraphics(canvas.gameObject(), nullptr, visit);
        return;
    }
    // A root canvas is the whole screen; a nested one that sorts on its own keeps its place.
    const RectFrame frame = canvas.IsRootCanvas() ? RectFrame::Screen() : rect->Frame();
    WalkGraphics(canvas.gameObject(), &frame, visit);
}

// ----- hit testing

Ref<Dropdown> UiSystem::OpenList() const {
    Dropdown* open = openList_.Get();
    // A set openList_ is not enough: the dropdown it names may have closed or been switched off
    // since, so its state is asked on every call.
    if (open == nullptr || !open->IsExpanded() || !open->IsInteractable()) {
        return {};
    }
    return openList_;
}

UiHit UiSystem::HitTest(glm::vec2 point) const {
    UiHit hit;
    if (const Ref<Dropdown> open = OpenList()) {
        // A negative row means the point is off the list, and the canvases are then searched as
        // usual. On a row, graphic and selectable stay null.
        if (const std::int32_t row = open->OptionAt(point); row >= 0) {
            hit.list = open;
            hit.row = row;
            return hit;
        }
    }
    const std::vector<Ref<Canvas>> layers = CanvasesInDrawOrder();
    std::vector<std::pair<Graphic*, Rect>> drawn;
    // Layers and graphics both come bottom first, so both are searched from the back to find the
    // topmost.
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        drawn.clear();
        ForEachGraphic(**layer, [&drawn](Graphic& graphic, const Rect& rect) {
            if (graphic.raycastTarget) {
                drawn.emplace_back(&graphic, rect);
            }
        });
        const auto top = std::find_if(drawn.rbegin(), drawn.rend(),
                                      [point](const auto& d) { return d.second.Contains(point); });
        if (top == drawn.rend()) {
            continue;
        }
        hit.graphic = Ref<Graphic>(*top->first);
        const GameObject* stop = &(*layer)->gameObject();
        // The climb includes the canvas's own object, as the stop is tested only after that
        // object's components have been looked at.
        for (const GameObject* at = &top->first->gameObject(); at != nullptr; at = at->Parent()) {
            for (const auto& component : at->Components()) {
                auto* control = dynamic_cast<Selectable*>(component.get());
                // A control that is enabled but not interactable is still returned, so it stops
                // the climb before a control further up. Hoverable later turns it into nothing for
                // the pointer.
                if (control != nullptr && !control->destroyed() && control->enabled()) {
                    hit.selectable = Ref<Selectable>(*control);
                    return hit;
                }
            }
            if (at == stop) {
                break;
            }
        }
        return hit;
    }
    return hit;
}

bool UiSystem::IsPressed(const Selectable& control) const {
    // A control stays pressed while its pointer wanders off it, since Move leaves the pressed ref
    // alone until Up clears it.
    return std::any_of(pointers_.begin(), pointers_.end(),
                       [&control](const Pointer& p) { return p.pressed.Get() == &control; });
}

bool UiSystem::IsHovered(const Selectable& control) const {
    return std::any_of(pointers_.begin(), pointers_.end(),
                       [&control](const Pointer& p) { return p.hovered.Get() == &control; });
}

// ----- pointer dispatch

void UiSystem::ListOpened(Dropdown& dropdown) {
    if (Dropdown* other = openList_.Get(); other != nullptr && other != &dropdown) {
        other->Hide();
    }
    openList_ = Ref<Dropdown>(dropdown);
}

UiSystem::Pointer& UiSystem::PointerFor(int id) {
    for (Pointer& p : pointers_) {
        if (p.id == id) {
            return p;
        }
    }
    // Growing the vector can move its elements, so a reference returned earlier must not be used
    // after a call with a new id.
    pointers_.push_back({});
    pointers_.back().id = id;
    return pointers_.back();
}

void UiSystem::OnInput() {
    // This has to happen here because OpenList leaves out a dropdown that is not interactable, so
    // Down would never reach its Hide.
    if (Dropdown* open = openList_.Get(); open != nullptr && !open->IsInteractable()) {
        open->Hide();  // switched off while open
    }
    const std::vector<PointerEvent>& events = runtime_->input().PointerEvents();
    // Events are handled one by one in order, so a Down and an Up in the same batch still make a
    // click.
    for (const PointerEvent& event : events) {
        switch (event.kind) {
            case PointerEvent::Kind::Down:
                Down(event);
                break;
            case PointerEvent::Kind::Move:
                Move(event);
                break;
            case PointerEvent::Kind::Up:
                Up(event);
                break;
        }
    }
}

namespace {
Ref<Selectable> Hoverable(const UiHit& hit) {
    return hit.selectable && hit.selectable->IsInteractable() ? hit.selectable : Ref<Selectable>();
}
}  // namespace

void UiSystem::Down(const PointerEvent& event) {
    // The hit is taken before the list can be hidden, so a press on a row is recognised as one.
    const UiHit hit = HitTest(event.position);
    Pointer& pointer = PointerFor(event.pointer);
    // Clears whatever an earlier press left behind if its Up never arrived.
    pointer.pressed = {};
    pointer.list = {};
    pointer.row = -1;
    pointer.hovered = Hoverable(hit);
    // While a list is open, pressed stays empty, so the matching Up clicks nothing. Pressing the
    // dropdown's own control therefore closes the list without a click that could open it again.
    if (const Ref<Dropdown> open = OpenList()) {
        if (hit.list) {
            pointer.list = hit.list;
            pointer.row = hit.row;
        } else {
            open->Hide();  // a press anywhere else closes the list and goes no further
        }
        return;
    }
    const Ref<Selectable> control = Hoverable(hit);
    if (!control) {
        return;
    }
    // Set before the handler runs, so the control already counts as pressed inside it.
    pointer.pressed = control;
    runtime_->Guard(*control, "OnPointerDown",
                    [&control, &event] { control->OnPointerDown(event.position); });
}

void UiSystem::Move(const PointerEvent& event) {
    Pointer& pointer = PointerFor(event.pointer);
    pointer.hovered = Hoverable(HitTest(event.position));
    // A copy, because the handler may deactivate the control's object, and OnObjectDeactivated
    // would then clear the pointer's own ref during the call. The drag goes to the pressed control
    // wherever the pointer now is.
    const Ref<Selectable> control = pointer.pressed;
    if (control && control->IsInteractable()) {
        runtime_->Guard(*control, "OnPointerDrag",
                        [&control, &event] { control->OnPointerDrag(event.position); });
    }
}

void UiSystem::Up(const PointerEvent& event) {
    const UiHit hit = HitTest(event.position);
    Pointer& pointer = PointerFor(event.pointer);
    // The press is taken out of the pointer before any handler runs, so this pointer no longer
    // counts as pressing the control during its click.
    const Ref<Selectable> pressed = std::exchange(pointer.pressed, {});
    const Ref<Dropdown> list = std::exchange(pointer.list, {});
    const std::int32_t row = std::exchange(pointer.row, -1);
    pointer.hovered = Hoverable(hit);
    if (list) {
        // Press and release must be on the same row: down on row 2 and up on row 3 picks nothing,
        // and this code leaves the list open.
        if (hit.list == list && hit.row == row) {
            runtime_->Guard(*list, "option pick", [&list, row] { list->PickOption(row); });
        }
        return;
    }
    // Interactability is asked again because the control may have been switched off since Down,
    // and the hit test returns such controls too.
    if (pressed && hit.selectable == pressed && pressed->IsInteractable()) {
        runtime_->Guard(*pressed, "click", [&pressed] { pressed->OnPointerClick(); });
    }
}

void UiSystem::OnObjectDeactivated(GameObject& object) {
    // A press forgotten here does not come back: if the object is activated again before Up, there
    // is still no click.
    const auto on = [&object](const auto& ref) { return ref && &ref->gameObject() == &object; };
    for (Pointer& pointer : pointers_) {
        if (on(pointer.pressed)) {
            pointer.pressed = {};
        }
        if (on(pointer.list)) {
            pointer.list = {};
            pointer.row = -1;
        }
        if (on(pointer.hovered)) {
            pointer.hovered = {};
        }
    }
}

UiSystem& AddUi(Runtime& runtime) {
    if (UiSystem* existing = runtime.FindService<UiSystem>()) {
        return *existing;
    }
    UiSystem& ui = runtime.AddService(std::make_unique<UiSystem>(runtime));
    // CanvasesInDrawOrder sorts on every call, so the order in which canvases are taken in here
    // does not affect which is drawn on top.
    runtime.ForEachObject([&ui](GameObject& object) {
        for (const auto& component : object.Components()) {
            auto* canvas = dynamic_cast<Canvas*>(component.get());
            if (canvas != nullptr && !canvas->destroyed() && canvas->isActiveAndEnabled()) {
                ui.AddCanvas(*canvas);
            }
        }
    });
    return ui;
}

}  // namespace trainsim
