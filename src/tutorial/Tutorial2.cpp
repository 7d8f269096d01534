/*
 * Reuses the inherited idle tracking until the linked movement leaves state 0, then deactivates
 * the whole object.
 */
#include "tutorial/Tutorial2.h"

#include "mechanics/Movement.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/FieldVisitor.h"
#include "tutorial/TapIndicator.h"

namespace qv {

void Tutorial2::Reflect(FieldVisitor& v) {
    QV_FIELD(v, desiredMovement);
}

void Tutorial2::Update() {
    // Runs first so that a hint begun this frame is still stopped below.
    TrackPlayer();
    if (desiredMovement && desiredMovement->GetState() != 0) {
        if (TapIndicator::instance) {
            TapIndicator::instance->Stop();
        }
        active = false;
        gameObject()->SetActive(false);
    }
}

} // namespace qv
