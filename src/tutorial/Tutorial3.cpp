/*
 * Starts one swipe hint after a delay on its own clock and deactivates the object once the
 * camera's rotation is non-zero.
 */
#include "tutorial/Tutorial3.h"

#include "camera/CameraRotation.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "tutorial/TapIndicator.h"

namespace qv {

void Tutorial3::Update() {
    timeInScene += Time::deltaTime();
    TapIndicator* hand = TapIndicator::instance.get();
    // Without an indicator, active stays false and the next frame tries again.
    if (!active && timeInScene > kDelay && hand) {
        hand->IndicateSwipeRight();
        active = true;
    }
    const Engine* engine = Engine::current();
    const CameraRotation* cam = engine ? engine->FindObjectOfType<CameraRotation>() : nullptr;
    if (cam && cam->currentRotation != 0) {
        if (hand) {
            hand->Stop();
        }
        active = false;
        gameObject()->SetActive(false);
    }
}

} // namespace qv
