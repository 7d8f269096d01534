/*
 * Counts scene time and stamps lastMovement whenever the player's position changes; once the gap
 * exceeds kIdleTime, the shared indicator is pointed at this object.
 */
#include "tutorial/Tutorial1.h"

#include "platform/core/Time.h"
#include "player/Player.h"
#include "progression/GameOverUI.h"
#include "tutorial/TapIndicator.h"

namespace qv {

void Tutorial1::TrackPlayer() {
    timeInScene += Time::deltaTime();
    TapIndicator* hand = TapIndicator::instance.get();
    if (!active && timeInScene > lastMovement + kIdleTime && hand) {
        hand->IndicateTap(gameObject());
        active = true;
    }
    if (Player* player = Player::instance.get()) {
        const Vec3 p = player->transform().position();
        // playerPos starts at the origin, so a player first seen elsewhere counts as moved. A move
        // at 3 s delays the hint until after 7 s.
        if (glm::length(p - playerPos) > 0.00001f) {
            playerPos = p;
            lastMovement = timeInScene;
            if (hand) {
                hand->Stop();
            }
            active = false;
        }
    }
}

void Tutorial1::Update() {
    TrackPlayer();
    if (GameOverUI::instance && GameOverUI::instance->shown()) {
        if (TapIndicator::instance) {
            TapIndicator::instance->Stop();
        }
        active = false;
        SetEnabled(false);
    }
}

} // namespace qv
