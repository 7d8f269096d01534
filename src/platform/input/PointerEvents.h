#pragma once
// Pointer event interfaces. The event system sends each event to the topmost UI element under
// the pointer, else to the collider under the pointer seen through the main camera; the first
// object from the hit upwards through its parents that has a handler receives it.
#include "platform/core/Math.h"

namespace qv {

class SceneObject;

struct PointerEventData {
    int pointerId = -1;         // -1 the mouse, else the touch's finger id
    Vec2 position{0.0f};        // screen pixels, origin bottom left
    Vec2 pressPosition{0.0f};   // where the press began
    Vec2 delta{0.0f};           // movement since the last event
    Vec3 worldPosition{0.0f};   // hit point, for colliders
    Vec3 worldNormal{0.0f};     // surface normal at the hit point, for colliders
    SceneObject* hit = nullptr; // the object that was hit
    SceneObject* pressTarget = nullptr;
    bool dragging = false;
    bool used = false;
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

} // namespace qv
