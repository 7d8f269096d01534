/*
 * Moves a content rectangle inside a view by dragging, by inertia or by a spring back to the edge.
 * OnBeginDrag records where pointer and content started, and OnDrag places the content from those
 * two points. During a drag Update measures the content's speed into velocity_; afterwards it
 * spends that velocity. Both paths ask CalculateOffset how far the content is out of bounds and
 * move it through SetContentPosition, which holds a switched-off axis still.
 */
#include "platform/ui/ScrollRect.h"

#include "platform/core/Time.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {
// Dragging past the edge moves less and less, up to one view size at most.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0.0f) {
        return 0.0f;
    }
    // An overshoot of 100 in a view of 200 gives (1 - 1 / 1.275) * 200, about 43. The sign follows
    // the overshoot.
    return (1.0f - 1.0f / (std::abs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

// The critically damped spring of a smooth follow, one step of dt.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // A rational approximation of e to the power -x, which stays between 0 and 1 however long the
    // frame is.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float out = target + (change + temp) * exp;
    // True when the step reached or passed the target, so the motion ends exactly there with no
    // velocity left. The division needs a dt above zero, which Update checks first.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = (out - target) / dt;
    }
    return out;
}
} // namespace

void ScrollRect::Reflect(FieldVisitor& v) {
    QV_FIELD(v, content);
    QV_FIELD(v, viewport);
    QV_FIELD(v, horizontal);
    QV_FIELD(v, vertical);
    QV_FIELD(v, movementType);
    QV_FIELD(v, elasticity);
    QV_FIELD(v, inertia);
    QV_FIELD(v, decelerationRate);
}

RectTransform* ScrollRect::view() const {
    return viewport ? viewport.get() : GetComponent<RectTransform>();
}

// Gives both boxes in the view's local space, so they can be compared directly. Without a view or
// content they keep the values passed in.
void ScrollRect::UpdateBounds(Bounds& viewB, Bounds& contentB) {
    RectTransform* v = view();
    if (!v || !content) {
        return;
    }
    const Rect vr = v->rect();
    viewB = {vr.min(), vr.max()};
    Vec3 corners[4];
    content->GetWorldCorners(corners);
    // The content's corners synced only the content's own ancestors, and the view need not be one
    // of them.
    v->SyncChain();
    Vec2 lo(1e30f), hi(-1e30f);
    for (const Vec3& c : corners) {
        const Vec2 p(v->transform().InverseTransformPoint(c));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    contentB = {lo, hi};
    // Content smaller than the view counts as filling it, around its pivot.
    const Vec2 excess = viewB.size() - contentB.size();
    // Content 60 wide in a view of 100 with pivot 0 has an excess of 40, which all goes to max, so
    // the range of travel becomes zero.
    for (int i = 0; i < 2; ++i) {
        if (excess[i] > 0.0f) {
            contentB.min[i] -= excess[i] * content->pivot[i];
            contentB.max[i] += excess[i] * (1.0f - content->pivot[i]);
        }
    }
}

Vec2 ScrollRect::CalculateOffset(const Vec2& delta) {
    Vec2 offset(0.0f);
    if (movementType == MovementType::Unrestricted) {
        return offset;
    }
    Bounds viewB, contentB;
    UpdateBounds(viewB, contentB);
    for (int i = 0; i < 2; ++i) {
        if (!Axis(i)) {
            continue;
        }
        const float lo = contentB.min[i] + delta[i], hi = contentB.max[i] + delta[i];
        // With the view starting at 0 and the content at 20, the offset is -20. The small
        // tolerance keeps rounding errors from counting as an overshoot.
        if (lo > viewB.min[i] + 1e-3f) {
            offset[i] = viewB.min[i] - lo;
        } else if (hi < viewB.max[i] - 1e-3f) {
            offset[i] = viewB.max[i] - hi;
        }
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vec2 p) {
    const Vec2 cur = content->anchoredPosition();
    if (!horizontal) {
        p.x = cur.x;
    }
    if (!vertical) {
        p.y = cur.y;
    }
    if (p != cur) {
        content->SetAnchoredPosition(p);
    }
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* v = view();
    if (!isActiveAndEnabled() || !v || !content) {
        return;
    }
    // Catching the content stops its glide, even when the pointer cannot be converted below.
    velocity_ = Vec2(0.0f);
    if (!v->ScreenPointToLocalPoint(e.position, pointerStart_)) {
        return;
    }
    contentStart_ = content->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* v = view();
    if (!dragging_ || !isActiveAndEnabled() || !v || !content) {
        return;
    }
    Vec2 local;
    if (!v->ScreenPointToLocalPoint(e.position, local)) {
        return;
    }
    // Measured from the start of the drag, not from the last event, so errors and edge corrections
    // do not add up.
    Vec2 position = contentStart_ + (local - pointerStart_);
    const Vec2 offset = CalculateOffset(position - content->anchoredPosition());
    // Puts the content back at the edge; an elastic view then returns part of the overshoot. With
    // offset -100 and a view of 200, it rests about 43 past the edge.
    position += offset;
    if (movementType == MovementType::Elastic) {
        const Vec2 viewSize = v->rect().size();
        for (int i = 0; i < 2; ++i) {
            if (offset[i] != 0.0f) {
                position[i] -= RubberDelta(offset[i], viewSize[i]);
            }
        }
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = Vec2(0.0f);
    // Keeps the first frame after enabling from measuring speed against an old position.
    hasPrev_ = false;
}

void ScrollRect::Update() {
    if (!content) {
        return;
    }
    const float dt = Time::unscaledDeltaTime();
    if (dt <= 0.0f) {
        return;
    }
    const Vec2 before = content->anchoredPosition();
    if (!dragging_) {
        const Vec2 offset = CalculateOffset(Vec2(0.0f));
        Vec2 position = before;
        for (int i = 0; i < 2; ++i) {
            if (!Axis(i)) {
                continue;
            }
            if (movementType == MovementType::Elastic && offset[i] != 0.0f) {
                float speed = velocity_[i];
                position[i] =
                    SmoothDamp(position[i], position[i] + offset[i], speed, elasticity, dt);
                // Dropping speeds below one unit per second lets the spring come to rest.
                velocity_[i] = std::abs(speed) < 1.0f ? 0.0f : speed;
            } else if (inertia) {
                // The power makes the slowdown independent of frame rate: at 0.135, two steps of
                // half a second each keep about 0.367, together 0.135.
                velocity_[i] *= std::pow(decelerationRate, dt);
                if (std::abs(velocity_[i]) < 1.0f) {
                    velocity_[i] = 0.0f;
                }
                position[i] += velocity_[i] * dt;
            } else {
                velocity_[i] = 0.0f;
            }
        }
        if (movementType == MovementType::Clamped) {
            // The move is not applied yet, so the correction is computed for the planned position.
            position += CalculateOffset(position - before);
        }
        SetContentPosition(position);
    }
    const Vec2 now = content->anchoredPosition();
    if (dragging_ && inertia && hasPrev_) {
        // Smoothed, so one uneven frame does not throw the content.
        const Vec2 v = (now - prevPosition_) / dt;
        // A frame of 0.02 seconds blends in 20 percent of the new speed, and one of 0.1 or more
        // replaces the old speed entirely.
        velocity_ = glm::mix(velocity_, v, std::min(1.0f, dt * 10.0f));
    }
    prevPosition_ = now;
    hasPrev_ = true;
    const Vec2 n(horizontalNormalizedPosition(), 0.0f);
    if (n != lastNormalized_) {
        lastNormalized_ = n;
        onValueChanged.Invoke(n);
    }
}

float ScrollRect::horizontalNormalizedPosition() {
    Bounds viewB, contentB;
    UpdateBounds(viewB, contentB);
    const float range = contentB.size().x - viewB.size().x;
    // Content that only fills the view has no travel, and dividing by it must be avoided.
    if (range <= 0.0f) {
        return 0.0f;
    }
    // A view from 0 to 100 over content from -50 to 250 gives 50 / 200 = 0.25.
    return (viewB.min.x - contentB.min.x) / range;
}

void ScrollRect::SetHorizontalNormalizedPosition(float n) {
    if (!content) {
        return;
    }
    Bounds viewB, contentB;
    UpdateBounds(viewB, contentB);
    const float range = contentB.size().x - viewB.size().x;
    // The inverse of the getter: 0.25 of a range of 200 puts the content's left edge 50 before the
    // view's.
    const float target = viewB.min.x - n * std::max(0.0f, range);
    Vec2 p = content->anchoredPosition();
    p.x += target - contentB.min.x;
    content->SetAnchoredPosition(p);
    // Leftover speed would carry the content away from the position just set.
    velocity_.x = 0.0f;
}

} // namespace qv
