#pragma once
// Turns the mouse and every touch into pointer events (platform/input/PointerEvents.h): enter,
// exit, down, up, click, begin-drag, drag and end-drag.
//
// Each frame, for each pointer, the raycasters are asked in priority order (UI first, then the
// colliders under the main camera); the first hit is the object under the pointer.
// - Enter and exit: the object under the pointer and all its parents count as hovered. When the
//   pointer moves, every object that stops being hovered gets exit (from the old object up),
//   then every newly hovered one gets enter (from the new object up). Moving between a child
//   and its parent therefore does not make the parent leave and re-enter; all exits of a frame
//   come before its enters.
// - Down, up, click, drags go to the first object from the hit upwards that handles them (all
//   such components on it receive the event). Up goes to the object that took the down (or,
//   lacking a down handler, the click handler), even when the pointer has left it; click goes
//   to the click handler under the press, only when the release finds the same click handler.
//   A drag begins once the pointer has moved dragThreshold pixels from where it was pressed; if
//   another object than the pressed one takes the drag, the pressed one gets up at once. A press
//   that moved dragThreshold pixels is no click, whether or not anything takes the drag.
// The mouse is pointer -1; each touch is the pointer of its finger id (0 or more). A touch
// hovers only while it is down: it enters at its press and exits after its release. A cancelled
// touch releases without a click. Hover is updated before press and release in a frame, so a
// release lands on what is under the pointer at that moment.
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"
#include "platform/events/PhysicsRaycaster.h"
#include "platform/input/PointerEvents.h"

#include <map>
#include <memory>
#include <vector>

namespace qv {

class Engine;
class SceneObject;

class EventSystem {
public:
    static constexpr int kMousePointerId = -1;

    // Hooks an event system into the engine's Events phase and makes it current. The engine's
    // hook owns it, so it ends with the engine. Installing again into the same engine returns
    // the one already there.
    static EventSystem& Install(Engine& engine);
    // Takes the current event system out of its engine.
    static void Uninstall();
    // The installed event system, or null.
    static EventSystem* current();

    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;
    ~EventSystem();

    // Pixels a pressed pointer must move before a drag begins.
    float dragThreshold = 10.0f;

    // One frame of events from this frame's Input; the installed hook calls it.
    void Process();

    // Whether the object under the pointer is a UI element (found by a raycaster of UI priority).
    bool IsPointerOverUI(int pointerId = kMousePointerId) const;
    // The object under the pointer as of this frame, or null.
    SceneObject* hoveredObject(int pointerId = kMousePointerId) const;
    // The object that took the pointer's current press, or null.
    SceneObject* pressedObject(int pointerId = kMousePointerId) const;
    // Takes the click away from the pointer's current press, for movement that something other
    // than a drag handler made its own (a camera turn that starts below the drag threshold).
    void CancelClick(int pointerId);
    // The pointer's event data, or null for a pointer that is not down (touches) or unknown.
    const PointerEventData* pointerData(int pointerId) const;

    // The selected object (a focused text field, say). A press on anything else clears it
    // before the down event is sent, so the pressed element may select itself.
    SceneObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(SceneObject* o) { selected_ = o; }

private:
    struct Pointer {
        PointerEventData data;
        bool started = false;
        Handle<SceneObject> current;
        bool currentIsUI = false;
        std::vector<Handle<SceneObject>> hovered; // the hovered object first, then its parents
        Handle<SceneObject> press; // gets up: the down handler, else the click handler
        Handle<SceneObject> click; // the click handler under the press
        Handle<SceneObject> drag;
        bool down = false;
        bool eligibleForClick = false;
        bool pastThreshold = false; // moved dragThreshold from the press: no click any more
    };
    struct Change {
        bool press = false;
        bool release = false;
        bool releaseFirst = false; // released and pressed again within the frame
        bool cancel = false;
        bool touch = false;
    };

    EventSystem() = default;
    void ProcessPointer(int id, Vec2 position, const Change& c);
    void Raycast(Pointer& p);
    void UpdateHover(Pointer& p, SceneObject* target);
    void Press(Pointer& p);
    void Release(Pointer& p, bool cancel);
    void Drag(Pointer& p);
    static void Refresh(Pointer& p);

    static inline std::weak_ptr<EventSystem> current_;
    Engine* engine_ = nullptr;
    int hookId_ = 0;
    PhysicsRaycaster physics_;
    std::map<int, Pointer> pointers_;
    Handle<SceneObject> selected_;
    std::vector<RaycastResult> results_;
};

} // namespace qv
