/*
 * Converts between anchor-based placement and the transform's local position. AnchorReference
 * turns anchors and pivot into a point in the parent's space; SyncPosition keeps the point last
 * used in lastRef_ and shifts the transform by however far it has moved since. The anchored
 * position is read and set relative to lastRef_, so those calls sync first, and world-space
 * queries sync the ancestors as well. A position read by Reflect waits in pending_ until the first
 * sync.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/Scene.h"
#include "platform/reflect/FieldVisitor.h"

#include <cmath>

namespace qv {

void RectTransform::Reflect(FieldVisitor& v) {
    QV_FIELD(v, anchorMin);
    QV_FIELD(v, anchorMax);
    // The getter is not called while reading, as it would sync and fix lastRef_ too early.
    Vec2 anchoredPosition = v.reading() ? Vec2(0.0f) : this->anchoredPosition();
    QV_FIELD(v, anchoredPosition);
    if (v.reading()) {
        // Placed against the parent once the hierarchy is complete.
        pending_ = anchoredPosition;
        hasPending_ = true;
    }
    QV_FIELD(v, sizeDelta);
    QV_FIELD(v, pivot);
}

RectTransform* RectTransform::Create(const std::string& name, Transform& parent) {
    SceneObject* o = parent.gameObject()->scene()->CreateObject(name, &parent);
    o->layer = parent.gameObject()->layer;
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchoredPosition(Vec2(0.0f));
    return rt;
}

void RectTransform::Awake() {
    SyncPosition();
}

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::rect() const {
    Vec2 parentSize(0.0f);
    if (RectTransform* p = parentRect()) {
        parentSize = p->rect().size();
    }
    // With a parent 400 wide, anchors 0.25 and 0.75 and a sizeDelta of -20, the width is 400 * 0.5
    // - 20 = 180, and a pivot of 0.5 puts x at -90. Without a parent rectangle the size is
    // sizeDelta alone.
    const Vec2 s = parentSize * (anchorMax - anchorMin) + sizeDelta;
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Vec2 RectTransform::AnchorReference() const {
    RectTransform* p = parentRect();
    if (!p) {
        return Vec2(0.0f);
    }
    const Rect pr = p->rect();
    // The pivot picks the point between the two anchors: anchors 0 and 1 with pivot 0.5 give 0.5,
    // the middle of the parent.
    const Vec2 anchor = anchorMin + (anchorMax - anchorMin) * pivot;
    return pr.min() + pr.size() * anchor;
}

void RectTransform::SyncPosition() {
    const Vec2 ref = AnchorReference();
    Vec3 lp = transform().localPosition();
    // A pending position is an offset from the anchor point, so it replaces x and y outright; z is
    // kept.
    if (hasPending_) {
        lp.x = ref.x + pending_.x;
        lp.y = ref.y + pending_.y;
        hasPending_ = false;
    } else if (!placed_) {
        // Made in code: wherever the transform already is, is where it stays.
        placed_ = true;
        lastRef_ = ref;
        return;
    } else if (ref != lastRef_) {
        // If the reference goes from 100 to 150, a local x of 120 becomes 170 and is still 20 away
        // from it.
        lp.x += ref.x - lastRef_.x;
        lp.y += ref.y - lastRef_.y;
    } else {
        return;
    }
    placed_ = true;
    lastRef_ = ref;
    transform().SetLocalPosition(lp);
}

void RectTransform::SyncChain() {
    // World points depend on every transform above, so a stale ancestor would misplace corners and
    // pointer hits. The chain ends at the first parent without a RectTransform.
    if (RectTransform* p = parentRect()) {
        p->SyncChain();
    }
    SyncPosition();
}

Vec2 RectTransform::anchoredPosition() {
    if (hasPending_) {
        return pending_;
    }
    SyncPosition();
    const Vec3& lp = transform().localPosition();
    return Vec2(lp.x, lp.y) - lastRef_;
}

void RectTransform::SetAnchoredPosition(const Vec2& p) {
    // Refreshes lastRef_ and uses up a pending position, which would otherwise replace p at the
    // next sync.
    SyncPosition();
    Vec3 lp = transform().localPosition();
    lp.x = lastRef_.x + p.x;
    lp.y = lastRef_.y + p.y;
    transform().SetLocalPosition(lp);
}

Vec2 RectTransform::offsetMin() {
    return anchoredPosition() - sizeDelta * pivot;
}

Vec2 RectTransform::offsetMax() {
    return anchoredPosition() + sizeDelta * (Vec2(1.0f) - pivot);
}

void RectTransform::SetOffsetMin(const Vec2& v) {
    const Vec2 shift = v - offsetMin();
    const Vec2 pos = anchoredPosition();
    // The upper-right corner stays put: with pivot 0.5 and size 100, raising the minimum by 10
    // leaves size 90 and moves the pivot by 5, so the maximum is 5 + 45 = 50 from the old
    // position, as before.
    sizeDelta -= shift;
    SetAnchoredPosition(pos + shift * (Vec2(1.0f) - pivot));
}

void RectTransform::SetOffsetMax(const Vec2& v) {
    const Vec2 shift = v - offsetMax();
    const Vec2 pos = anchoredPosition();
    sizeDelta += shift;
    SetAnchoredPosition(pos + shift * pivot);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    Vec2 parentSize(0.0f);
    if (RectTransform* p = parentRect()) {
        parentSize = p->rect().size();
    }
    // Keep the anchored position: changing the size grows the rectangle around the pivot.
    const Vec2 pos = anchoredPosition();
    // In a parent 400 wide with anchors 0 and 1, a requested width of 300 is stored as -100.
    sizeDelta[i] = size - parentSize[i] * (anchorMax[i] - anchorMin[i]);
    SetAnchoredPosition(pos);
}

void RectTransform::GetWorldCorners(Vec3 out[4]) {
    SyncChain();
    const Rect r = rect();
    const Transform& t = transform();
    out[0] = t.TransformPoint(Vec3(r.x, r.y, 0));
    out[1] = t.TransformPoint(Vec3(r.x, r.y + r.height, 0));
    out[2] = t.TransformPoint(Vec3(r.x + r.width, r.y + r.height, 0));
    out[3] = t.TransformPoint(Vec3(r.x + r.width, r.y, 0));
}

bool RectTransform::ScreenPointToLocalPoint(const Vec2& screen, Vec2& local) {
    SyncChain();
    const Transform& t = transform();
    const Vec3 s = t.lossyScale();
    // A scale near zero cannot be inverted into a usable local point.
    if (std::abs(s.x) < 1e-6f || std::abs(s.y) < 1e-6f) {
        return false;
    }
    // Overlay canvases: the pointer looks along +z at the element's plane.
    const Vec3 normal = t.rotation() * Vec3(0, 0, 1);
    if (std::abs(normal.z) < 1e-5f) {
        return false;
    }
    const Vec3 origin(screen.x, screen.y, 0.0f);
    // Distance along z from the screen point to the plane. The division relies on the edge-on test
    // above.
    const float dist = glm::dot(t.position() - origin, normal) / normal.z;
    const Vec3 hit = origin + Vec3(0, 0, dist);
    const Vec3 p = t.InverseTransformPoint(hit);
    local = Vec2(p.x, p.y);
    return std::isfinite(local.x) && std::isfinite(local.y);
}

bool RectTransform::ContainsScreenPoint(const Vec2& screen) {
    Vec2 local;
    return ScreenPointToLocalPoint(screen, local) && rect().Contains(local);
}

} // namespace qv
