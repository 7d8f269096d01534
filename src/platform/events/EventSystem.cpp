/*
 * Turns polled mouse and touch state into handler calls, keeping one Pointer record per mouse or
 * finger id between frames. Process runs from the engine hook, works out what changed for a
 * pointer and passes it to ProcessPointer, which raycasts, updates hover, and then releases,
 * presses or drags. Press stores the targets that Drag and Release later use, so the three depend
 * on the same record and on that order. Objects are kept as handles and looked up again around the
 * handler calls, because a handler may change the scene.
 */
#include "platform/events/EventSystem.h"

#include "platform/core/Engine.h"
#include "platform/events/ExecuteEvents.h"
#include "platform/input/Input.h"

#include <algorithm>

namespace qv {

EventSystem& EventSystem::Install(Engine& engine) {
    if (auto existing = current_.lock(); existing && existing->engine_ == &engine) {
        return *existing;
    }
    // One system is current at a time, so one that sits in another engine is taken out before the
    // new one registers its raycaster.
    Uninstall();
    std::shared_ptr<EventSystem> es(new EventSystem());
    es->engine_ = &engine;
    PointerRaycaster::Register(&es->physics_);
    // The lambda's shared_ptr is the lasting owner; current_ is weak. Removing the hook therefore
    // lets the system go, and current() then returns null.
    es->hookId_ = engine.AddHook(FramePhase::Events, [es] { es->Process(); });
    current_ = es;
    return *es;
}

void EventSystem::Uninstall() {
    // Alive means its engine is too: the engine's hook is what keeps it.
    if (auto es = current_.lock()) {
        // The local es keeps the object alive through RemoveHook, which drops the hook's own
        // reference while engine_ and hookId_ are still being read.
        current_.reset();
        es->engine_->RemoveHook(es->hookId_);
    }
}

EventSystem* EventSystem::current() {
    return current_.lock().get();
}

EventSystem::~EventSystem() {
    // The raycaster list holds a plain pointer to the physics_ member, so it must be taken out
    // before that member is gone.
    PointerRaycaster::Unregister(&physics_);
}

void EventSystem::Process() {
    Change mouse;
    const bool downNow = Input::GetMouseButtonDown(0);
    const bool upNow = Input::GetMouseButtonUp(0);
    mouse.press = downNow;
    mouse.release = upNow;
    // Both in one frame: a click within the frame, or a release followed by a new press.
    mouse.releaseFirst = downNow && upNow && Input::GetMouseButton(0);
    ProcessPointer(kMousePointerId, Input::mousePosition(), mouse);

    std::vector<int> seen;
    for (const Touch& t : Input::touches()) {
        // Read before ProcessPointer, which creates the record and would make every finger look
        // known.
        const bool known = pointers_.count(t.fingerId) != 0;
        Change c;
        c.touch = true;
        // A touch we have not seen is pressed now, even if it also ended within this frame.
        c.press = !known || t.phase == TouchPhase::Began;
        c.release = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        c.cancel = t.phase == TouchPhase::Canceled;
        ProcessPointer(t.fingerId, t.position, c);
        if (c.release) {
            // Forgetting the finger here means that a later touch reusing its id starts as a new
            // press with a zero delta.
            pointers_.erase(t.fingerId);
        } else {
            seen.push_back(t.fingerId);
        }
    }
    // Touches that vanished without an end (the input was reset) are cancelled.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        if (it->first != kMousePointerId &&
            std::find(seen.begin(), seen.end(), it->first) == seen.end()) {
            Change c;
            c.touch = c.release = c.cancel = true;
            // Uses the last known position, so the delta is zero and the cancel happens where the
            // finger was last seen.
            ProcessPointer(it->first, it->second.data.position, c);
            it = pointers_.erase(it);
        } else {
            ++it;
        }
    }
}

void EventSystem::ProcessPointer(int id, Vec2 position, const Change& c) {
    Pointer& p = pointers_[id];
    // On first sight the old position is set to the new one; otherwise the first delta would be
    // measured from the record's default position.
    if (!p.started) {
        p.started = true;
        p.data.pointerId = id;
        p.data.position = position;
    }
    p.data.delta = position - p.data.position;
    p.data.position = position;
    Raycast(p);
    UpdateHover(p, p.current.get());
    if (c.releaseFirst) {
        Release(p, false);
    }
    if (c.press) {
        Press(p);
    }
    // With releaseFirst the old press has already been released above, and a second Release here
    // would end the new press that is still held.
    if (c.release && !c.releaseFirst) {
        Release(p, c.cancel);
    }
    if (!c.release && p.down) {
        Drag(p);
    }
    // Comes after Release, so up, click and end-drag handlers run while the touch still counts as
    // hovering.
    if (c.touch && c.release) {
        UpdateHover(p, nullptr);
    }
}

void EventSystem::Raycast(Pointer& p) {
    p.current = nullptr;
    p.currentIsUI = false;
    p.data.worldPosition = p.data.worldNormal = Vec3(0.0f);
    // The first raycaster with a usable hit wins, and lower priorities are not asked. Results
    // without an object are skipped, so they don't block what lies behind them. With no hit at
    // all, current stays null and the world position and normal stay zero.
    for (PointerRaycaster* r : PointerRaycaster::all()) {
        results_.clear();
        r->Raycast(p.data.position, results_);
        const auto first = std::find_if(results_.begin(), results_.end(),
                                        [](const RaycastResult& x) { return x.object; });
        if (first != results_.end()) {
            p.current = first->object;
            p.currentIsUI = r->priority() >= PointerRaycaster::kUiPriority;
            p.data.worldPosition = first->worldPosition;
            p.data.worldNormal = first->worldNormal;
            return;
        }
    }
}

// Called before each dispatch, since an earlier handler may have changed what the handles yield or
// set the used flag. Without it, one event's used mark would carry over into the next.
void EventSystem::Refresh(Pointer& p) {
    p.data.hit = p.current.get();
    p.data.pressTarget = p.press.get();
    p.data.used = false;
}

void EventSystem::UpdateHover(Pointer& p, SceneObject* target) {
    std::vector<Handle<SceneObject>> chain;
    for (Transform* t = target ? &target->transform() : nullptr; t; t = t->parent()) {
        chain.emplace_back(t->gameObject());
    }
    const auto contains = [](const std::vector<Handle<SceneObject>>& list, SceneObject* o) {
        return std::any_of(list.begin(), list.end(), [&](const auto& h) { return h.get() == o; });
    };
    const auto old = std::move(p.hovered);
    // The new chain is stored before any handler runs, and the loops work on local copies. Moving
    // from A to its sibling B under P gives old {A, P} and new {B, P}: A gets exit, B gets enter,
    // and P, being in both, gets nothing.
    p.hovered = chain;
    for (const auto& h : old) {
        if (SceneObject* o = h.get(); o && !contains(chain, o)) {
            Refresh(p);
            ExecuteEvents::Execute<IPointerExitHandler>(
                o, [&](IPointerExitHandler& x) { x.OnPointerExit(p.data); });
        }
    }
    for (const auto& h : chain) {
        if (SceneObject* o = h.get(); o && !contains(old, o)) {
            Refresh(p);
            ExecuteEvents::Execute<IPointerEnterHandler>(
                o, [&](IPointerEnterHandler& x) { x.OnPointerEnter(p.data); });
        }
    }
}

void EventSystem::Press(Pointer& p) {
    SceneObject* hit = p.current.get();
    p.data.pressPosition = p.data.position;
    p.data.dragging = false;
    p.down = true;
    // Set before the down handlers run, so a CancelClick made from inside one of them is not
    // overwritten.
    p.eligibleForClick = true;
    p.pastThreshold = false;
    p.press = nullptr;
    p.click = nullptr;
    // Compares with the down handler found from the hit, not the hit itself, so pressing a child
    // of the selected object keeps the selection. A press on empty space finds no handler and
    // clears it.
    if (selected_ && selected_.get() != ExecuteEvents::GetEventHandler<IPointerDownHandler>(hit)) {
        selected_ = nullptr;
    }
    Refresh(p);
    SceneObject* taken = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        hit, [&](IPointerDownHandler& x) { x.OnPointerDown(p.data); });
    // The click is kept apart from the press: a down handler on a parent does not swallow the
    // click of a child. Something that only handles clicks still takes the press (and its up).
    p.click = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    p.press = taken ? taken : p.click.get();
    p.drag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
}

void EventSystem::Release(Pointer& p, bool cancel) {
    // A release without a recorded press sends nothing, for example when the button was already
    // held before this system was installed.
    if (!p.down) {
        return;
    }
    SceneObject* pressed = p.press.get();
    // Moved that far within the frame of the release: a drag all the same.
    if (glm::length(p.data.position - p.data.pressPosition) >= dragThreshold) {
        p.eligibleForClick = false;
    }
    Refresh(p);
    ExecuteEvents::Execute<IPointerUpHandler>(pressed,
                                              [&](IPointerUpHandler& x) { x.OnPointerUp(p.data); });
    // Looked up from what is under the pointer now. Pressing one child of a button and releasing
    // over another finds the same button both times, so it still clicks.
    SceneObject* clickHandler =
        ExecuteEvents::GetEventHandler<IPointerClickHandler>(p.current.get());
    if (SceneObject* clicked = p.click.get();
        !cancel && p.eligibleForClick && clicked && clicked == clickHandler) {
        Refresh(p);
        ExecuteEvents::Execute<IPointerClickHandler>(
            clicked, [&](IPointerClickHandler& x) { x.OnPointerClick(p.data); });
    }
    // The dragging flag is set only once begin-drag has been sent, so end-drag always has a begin
    // before it. A cancelled drag gets its end too.
    if (p.data.dragging && p.drag) {
        Refresh(p);
        ExecuteEvents::Execute<IEndDragHandler>(p.drag.get(),
                                                [&](IEndDragHandler& x) { x.OnEndDrag(p.data); });
    }
    // Cleared after the events, so the up and click handlers can still see in the data that a drag
    // was under way.
    p.down = false;
    p.eligibleForClick = false;
    p.data.dragging = false;
    p.press = nullptr;
    p.click = nullptr;
    p.drag = nullptr;
    p.data.pressTarget = nullptr;
}

void EventSystem::Drag(Pointer& p) {
    // Measures straight-line distance from the press, and latches. With a threshold of 10, a move
    // of 6 pixels does nothing and one of 12 starts the drag, which then goes on even if the
    // pointer returns to 3.
    if (!p.pastThreshold) {
        if (glm::length(p.data.position - p.data.pressPosition) < dragThreshold) {
            return;
        }
        // A press that became a drag is no click for anyone, whether or not something takes
        // the drag: a short camera turn that starts on a tile must not walk there too.
        p.pastThreshold = true;
        p.eligibleForClick = false;
    }
    if (!p.drag) {
        return;
    }
    const bool moved = p.data.delta != Vec2(0.0f);
    if (!p.data.dragging) {
        Refresh(p);
        ExecuteEvents::Execute<IBeginDragHandler>(
            p.drag.get(), [&](IBeginDragHandler& x) { x.OnBeginDrag(p.data); });
        p.data.dragging = true;
        // A drag taken by something else (a scroll view around a button) ends the press.
        if (p.press.get() != p.drag.get()) {
            Refresh(p);
            ExecuteEvents::Execute<IPointerUpHandler>(
                p.press.get(), [&](IPointerUpHandler& x) { x.OnPointerUp(p.data); });
            p.press = nullptr;
        }
    }
    // The drag handle is checked again because the begin or up handlers may have removed its
    // object. Begin-drag and the first drag can come in one frame, and that drag's delta covers
    // this frame's movement, not the whole way from the press.
    if (moved && p.drag) {
        Refresh(p);
        ExecuteEvents::Execute<IDragHandler>(p.drag.get(),
                                             [&](IDragHandler& x) { x.OnDrag(p.data); });
    }
}

void EventSystem::CancelClick(int pointerId) {
    // Affects the press in progress only; the next Press makes the pointer eligible again.
    if (auto it = pointers_.find(pointerId); it != pointers_.end() && it->second.down) {
        it->second.eligibleForClick = false;
    }
}

bool EventSystem::IsPointerOverUI(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.current && it->second.currentIsUI;
}

SceneObject* EventSystem::hoveredObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : it->second.current.get();
}

SceneObject* EventSystem::pressedObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : it->second.press.get();
}

const PointerEventData* EventSystem::pointerData(int pointerId) const {
    auto it = pointers_.find(pointerId);
    // Points into the map's own record, so for a touch it must not be kept past the release, when
    // the record is erased.
    return it == pointers_.end() ? nullptr : &it->second.data;
}

} // namespace qv
