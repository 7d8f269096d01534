#include "presentation/MovingBackground.h"

#include "platform/core/Time.h"
#include "platform/reflect/FieldVisitor.h"
#include "presentation/ReducedMotion.h"

#include <cmath>

namespace qv {

namespace {

// One axis of the wrap. The layer leaves at the bound it travels towards (the leading bound) and
// comes back just inside the other; pushed back past the trailing bound (a turn of the view can
// do that) it comes back just inside the leading one. Each test compares distances, so a layer
// wraps half a step before the bound. `leading` picks which of the two tests runs.
float WrapAxis(float x, float step, float lo, float hi, float buffer, bool leading) {
    if (step == 0.0f) {
        return x;
    }
    const float sign = step > 0.0f ? 1.0f : -1.0f;
    const float lead = step > 0.0f ? hi : lo;
    const float trail = step > 0.0f ? lo : hi;
    if (leading) {
        return std::fabs(lead - x) < std::fabs(lead - (x + step)) ? trail + step + buffer * sign
                                                                  : x;
    }
    return std::fabs(trail - x) < std::fabs(trail - (x - step)) ? lead - step - buffer * sign : x;
}

} // namespace

void MovingBackground::Reflect(FieldVisitor& v) {
    QV_FIELD(v, direction);
    QV_FIELD(v, minBoundry);
    QV_FIELD(v, maxBoundry);
    QV_FIELD(v, speed);
    QV_FIELD(v, paraSpeed);
    QV_FIELD(v, buffer);
    QV_FIELD(v, oldY);
    QV_FIELD(v, firstframe);
    QV_FIELD(v, diff);
}

float MovingBackground::PivotYaw() const {
    const Transform* parent = transform().parent();
    const Transform* pivot = parent ? parent->parent() : nullptr;
    return pivot ? pivot->localEulerAngles().y : 0.0f;
}

void MovingBackground::OnEnable() {
    // The pivot may have turned while the layer was off; that turn is not this frame's.
    firstframe = true;
}

Vec3 MovingBackground::Wrap(Vec3 p) const {
    for (const bool leading : {true, false}) {
        p.x = WrapAxis(p.x, direction.x, minBoundry.x, maxBoundry.x, buffer, leading);
        p.y = WrapAxis(p.y, direction.y, minBoundry.y, maxBoundry.y, buffer, leading);
    }
    return p;
}

void MovingBackground::Step(float dt) {
    const float yaw = PivotYaw();
    diff = 0.0f;
    if (!firstframe) {
        // Yaws read 0..360; a turn across 0 is a small turn, not a jump of a whole circle.
        diff = std::remainder(oldY - yaw, 360.0f);
    }
    Vec3 p = transform().localPosition();
    if (!ReducedMotion::enabled()) {
        p += direction * speed * dt;
    }
    p.x -= speed * diff * paraSpeed;
    transform().SetLocalPosition(Wrap(p));
    oldY = yaw;
    firstframe = false;
}

void MovingBackground::Update() {
    Step(Time::deltaTime());
}

} // namespace qv
