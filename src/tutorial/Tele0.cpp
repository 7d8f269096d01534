/*
 * Sets the teleport anchor at the start of the level, then lets Update count the wait, start the
 * shared TapIndicator's loop once, and switch this object off when the anchor is no longer set.
 */
#include "tutorial/Tele0.h"

#include "abilities/Teleportanchor.h"
#include "mechanics/TriggerPlate.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/reflect/FieldVisitor.h"
#include "player/Player.h"
#include "tutorial/TapIndicator.h"
#include "world/Tile.h"

namespace qv {

void Tele0::Reflect(FieldVisitor& v) {
    QV_FIELD(v, targetTile);
    QV_FIELD(v, plate);
}

void Tele0::Start() {
    Teleportanchor* anchor = Teleportanchor::instance.get();
    if (!anchor || !targetTile) {
        Log::Error(std::string("Tele0 on '") + gameObject()->path() + "' needs " +
                   (anchor ? "a targetTile" : "a Teleportanchor in the scene"));
        return;
    }
    // Without a player the anchor gets the identity rotation.
    const Quat facing =
        Player::instance ? Player::instance->transform().rotation() : Quat(1, 0, 0, 0);
    anchor->ForceSetAnchor(
        Teleportanchor::TeleportationAnchorState(true, targetTile, Vec3(0.0f, 0.5f, 0.0f), facing));
}

void Tele0::Update() {
    // An undo that lifts the plate again starts the wait afresh.
    const bool waiting = !plate || plate->alreadyUsed;
    // Lifting the plate resets only the count; a hint that is already showing keeps running.
    timeWaited = waiting ? timeWaited + Time::deltaTime() : 0.0f;
    TapIndicator* hand = TapIndicator::instance.get();
    // `active` limits this to one call, since IndicateTap in every frame would restart the loop
    // before the hand could touch.
    if (!active && timeWaited > kDelay && hand) {
        hand->IndicateTap(TapOn::Button); // the hand stands over the ability button
        active = true;
    }
    const Teleportanchor* anchor = Teleportanchor::instance.get();
    if (anchor && !anchor->isSet) {
        if (hand) {
            hand->Stop();
        }
        active = false;
        gameObject()->SetActive(false);
    }
}

} // namespace qv
