/*
 * Works out the pose afresh each frame from the start pose and the game time, so rounding errors
 * do not add up.
 */
#include "presentation/RotateHover.h"

#include "platform/core/Time.h"
#include "platform/reflect/FieldVisitor.h"
#include "presentation/ReducedMotion.h"

#include <cmath>

namespace qv {

void RotateHover::Reflect(FieldVisitor& v) {
    QV_FIELD(v, speed);
    QV_FIELD(v, amplitude);
    QV_FIELD(v, startrot);
    QV_FIELD(v, startpos);
}

void RotateHover::Start() {
    startrot = transform().eulerAngles();
    startpos = transform().position();
}

void RotateHover::Update() {
    const float t = ReducedMotion::enabled() ? 0.0f : Time::time();
    transform().SetEulerAngles(startrot + Vec3(0.0f, t * speed, 0.0f));
    // The turn is set first because the bob runs along up(), which is read from the turned
    // transform.
    transform().SetPosition(startpos + transform().up() * std::sin(t * speed / 7.0f) * amplitude);
}

} // namespace qv
