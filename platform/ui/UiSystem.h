// The UI service: which canvases are drawn in which order, what lies under a point, and where
// each pointer press goes. Both backends draw and hit-test through it, so a click lands on the
// same control in a scenario and on screen.
//
// Under a point, topmost first:
//   - an open dropdown's option rows, above every canvas;
//   - then canvases from the highest sortingOrder down (the later in the hierarchy first when
//     equal), and within one the graphics later in depth-first hierarchy order first.
// The first active, enabled graphic with raycastTarget whose rect holds the point takes it,
// even when fully transparent. The pointer then goes to the nearest enabled control on that
// object or above it in its canvas; when there is none, or it is not interactable, the point is
// blocked and nothing beneath gets it (a loading overlay, a locked level button).
// A press goes to the control under the pointer's Down; a click happens on an Up over that same
// control. A slider follows the pointer while pressed. Handlers run under the runtime's guard: a
// throw is logged with the object's path and the frame goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/runtime/Input.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Service.h"
#include "platform/ui/Rect.h"

namespace trainsim {

class Canvas;
class Dropdown;
class GameObject;
class Graphic;
class Runtime;
class Selectable;

struct UiHit {
    Ref<Graphic> graphic;        ///< the topmost graphic taking the pointer there, if any
    Ref<Selectable> selectable;  ///< the control it belongs to, interactable or not
    Ref<Dropdown> list;          ///< set instead when the point is on an open list's row
    std::int32_t row = -1;
};

class UiSystem : public Service {
public:
    explicit UiSystem(Runtime& runtime) : runtime_(&runtime) {}

    void OnInput() override;
    void OnObjectDeactivated(GameObject& object) override;

    // The canvases drawn as layers of their own, bottom first.
    std::vector<Ref<Canvas>> CanvasesInDrawOrder() const;
    // The active, enabled graphics of one such canvas, bottom first, with their rects (nested
    // canvases that sort on their own are left to their own walk).
    void ForEachGraphic(const Canvas& canvas,
                        const std::function<void(Graphic&, const Rect&)>& visit) const;

    UiHit HitTest(glm::vec2 point) const;
    // The graphic that takes the pointer at `point` (null over nothing or over an open list).
    Ref<Graphic> Raycast(glm::vec2 point) const { return HitTest(point).graphic; }

    // The dropdown whose list is open, if any (one at a time).
    Ref<Dropdown> OpenList() const;

    bool IsPressed(const Selectable& control) const;
    bool IsHovered(const Selectable& control) const;

private:
    friend class Canvas;
    friend class Dropdown;
    friend UiSystem& AddUi(Runtime& runtime);

    struct Pointer {
        int id = 0;
        Ref<Selectable> pressed;
        Ref<Dropdown> list;  ///< pressed on one of this open list's rows
        std::int32_t row = -1;
        Ref<Selectable> hovered;
    };

    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    void ListOpened(Dropdown& dropdown);

    Pointer& PointerFor(int id);
    void Down(const PointerEvent& event);
    void Move(const PointerEvent& event);
    void Up(const PointerEvent& event);

    Runtime* runtime_;                   ///< owns this service
    std::vector<Ref<Canvas>> canvases_;  ///< enabled canvases, in the order they were enabled
    Ref<Dropdown> openList_;
    std::vector<Pointer> pointers_;
};

// Adds the UI service to `runtime` (or finds the one already there) and takes in the canvases
// already enabled.
UiSystem& AddUi(Runtime& runtime);

}  // namespace trainsim
