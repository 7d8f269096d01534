#pragma once
// A scroll view: dragging moves the content object inside the viewport; let go, it keeps its
// velocity and slows down (inertia), and an elastic view springs back inside its bounds. The
// velocity (content units per second) can be read and set by code, for snapping. Movement runs
// on real time, as menus scroll while game time stands still.
#include "platform/core/Component.h"
#include "platform/input/PointerEvents.h"
#include "platform/ui/UiEvent.h"

namespace qv {

class RectTransform;

class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
    QV_COMPONENT(ScrollRect)
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Handle<RectTransform> content;
    Handle<RectTransform> viewport; // none: this object's rectangle
    bool horizontal = true;
    bool vertical = false;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f; // seconds to spring back, roughly
    bool inertia = true;
    float decelerationRate = 0.135f; // share of the velocity left after one second
    UiEvent<Vec2> onValueChanged;    // normalized position

    void Reflect(FieldVisitor& v) override;

    Vec2 velocity() const { return velocity_; }
    void SetVelocity(const Vec2& v) { velocity_ = v; }
    void StopMovement() { velocity_ = Vec2(0.0f); }
    bool dragging() const { return dragging_; }
    // 0 when the content's left edge is at the viewport's, 1 when its right edge is.
    float horizontalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float n);

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

protected:
    void OnDisable() override;
    void Update() override;

private:
    struct Bounds {
        Vec2 min{0.0f}, max{0.0f};
        Vec2 size() const { return max - min; }
    };
    RectTransform* view() const;
    bool Axis(int i) const { return i == 0 ? horizontal : vertical; }
    void UpdateBounds(Bounds& viewB, Bounds& contentB);
    // How far the content must move to be back inside the view after moving by delta.
    Vec2 CalculateOffset(const Vec2& delta);
    void SetContentPosition(Vec2 p);

    Vec2 velocity_{0.0f};
    bool dragging_ = false;
    Vec2 pointerStart_{0.0f};
    Vec2 contentStart_{0.0f};
    Vec2 prevPosition_{0.0f};
    bool hasPrev_ = false;
    Vec2 springVelocity_{0.0f};
    Vec2 lastNormalized_{-1.0f};
};

} // namespace qv
