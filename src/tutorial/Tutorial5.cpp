/*
 * Polls the mover's state each frame and times the hint from the last change, which moveTime
 * holds.
 */
#include "tutorial/Tutorial5.h"

#include "mechanics/Movement.h"
#include "platform/core/Time.h"
#include "platform/reflect/FieldVisitor.h"
#include "tutorial/TapIndicator.h"

#include <limits>

namespace qv {

void Tutorial5::Reflect(FieldVisitor& v) {
    QV_FIELD(v, mover);
    QV_FIELD(v, tap);
}

void Tutorial5::Update() {
    if (!mover) {
        return;
    }
    const float now = Time::time();
    const int state = mover->GetState();
    if (state != lastState) {
        moveTime = now;
        lastState = state;
        if (state == 0 && tap) {
            tap->Stop();
        }
    }
    // Once per arrival at the second stop.
    if (state == 1 && moveTime < now - kDelay) {
        if (tap) {
            tap->IndicateTap();
        }
        // Infinity is never below now - kDelay, so the hint waits for the next state change.
        // Arriving at 10 s, it shows once, after 12 s.
        moveTime = std::numeric_limits<float>::infinity();
    }
}

} // namespace qv
