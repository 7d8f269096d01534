#pragma once
// The rectangle of a UI element, placed in its parent's rectangle by anchors (fractions of the
// parent's size), offsets from those anchors and a pivot. The object's transform stays the one
// truth for its position: code may move it freely, and when the parent's rectangle changes the
// element keeps its anchored position (the pivot's offset from the anchor point).
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace qv {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(const Vec2& p) const {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
    bool Overlaps(const Rect& o) const {
        return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
    }
    bool operator==(const Rect&) const = default;
};

class RectTransform : public Component {
    QV_COMPONENT(RectTransform)
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    // Size minus the anchors' span of the parent: the plain size when both anchors meet.
    Vec2 sizeDelta{100.0f, 100.0f};

    void Reflect(FieldVisitor& v) override;

    // A new UI object under `parent` (in parent's scene), at anchored position zero.
    static RectTransform* Create(const std::string& name, Transform& parent);

    Vec2 anchoredPosition();
    void SetAnchoredPosition(const Vec2& p);
    // Lower-left corner relative to the lower-left anchor, upper-right to the upper-right one.
    Vec2 offsetMin();
    Vec2 offsetMax();
    void SetOffsetMin(const Vec2& v);
    void SetOffsetMax(const Vec2& v);
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The rectangle in this element's local space (the pivot is the origin).
    Rect rect() const;
    Vec2 size() const { return rect().size(); }
    // Parent's RectTransform, or null for a root element.
    RectTransform* parentRect() const;

    // World corners (screen pixels for an overlay canvas): bottom-left, top-left, top-right,
    // bottom-right.
    void GetWorldCorners(Vec3 out[4]);
    // The screen point on this element's plane in its local space; false when the plane is
    // seen edge-on or collapsed.
    bool ScreenPointToLocalPoint(const Vec2& screen, Vec2& local);
    bool ContainsScreenPoint(const Vec2& screen);

    // Moves the transform so that the anchored position survives a change of the parent's
    // rectangle, anchors or pivot. Canvases run it top-down every pass; reads run it on demand.
    void SyncPosition();
    // The same for this element and every RectTransform above it.
    void SyncChain();

protected:
    void Awake() override;

private:
    Vec2 AnchorReference() const;

    bool placed_ = false;
    bool hasPending_ = false;
    Vec2 pending_{0.0f};
    Vec2 lastRef_{0.0f};
};

} // namespace qv
