/*
 * On the player's first matching entry, this removes both anchors' effects, then disables the
 * button and announces the loss for the chosen ability only. It then runs the base plate and uses
 * the wait that returns to time the cut in the undo history.
 */
#include "abilities/LoseAbilityTile.h"

#include "abilities/SkillInfo.h"
#include "abilities/Teleportanchor.h"
#include "abilities/TimeAnchor.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/tween/Tween.h"
#include "world/World.h"

#include <algorithm>

namespace qv {

void LoseAbilityTile::Reflect(FieldVisitor& v) {
    TriggerPlate::Reflect(v);
    QV_FIELD(v, ability);
    QV_FIELD(v, effect);
}

void LoseAbilityTile::OnDestroy() {
    // A cut still pending must not fire after the tile is gone, since it would wipe the history of
    // whatever is played next.
    cut_.Kill();
    TriggerPlate::OnDestroy();
}

float LoseAbilityTile::OnPlayerEnter() {
    // A used tile or a wrong orientation costs no wait and changes nothing.
    if (activated || !OrientationMatches()) {
        return 0.0f;
    }
    activated = true;
    if (SceneObject* e = effect.get()) {
        e->SetActive(false);
    }
    Teleportanchor* tele = Teleportanchor::instance.get();
    TimeAnchor* time = TimeAnchor::instance.get();
    if (tele) {
        tele->DeactivateAnchor();
    }
    if (time) {
        time->DeactivateEffect();
    }
    SkillInfo* info = SkillInfo::instance.get();
    if (ability == EAbility::SPACE) {
        if (tele) {
            tele->DeactivateButton();
        }
        if (info) {
            info->DeactivateTeleport();
        }
    } else {
        if (time) {
            time->DeactivateButton();
        }
        if (info) {
            info->DeactivateTimeAnchor();
        }
    }
    const float wait = TriggerPlate::OnPlayerEnter();
    cut_.Kill();
    cut_ = Tween::Sequence();
    cut_.AppendInterval(wait);
    cut_.AppendCallback([] {
        // Nothing from before the loss can come back; a reset returns to this point.
        World::undoStack.clear();
        World::UndoStackPush(false);
    });
    // The cut runs after the plate's own wait, but the caller is told at least kMinWait: a wait of
    // 0.4 cuts at 0.4 seconds and returns 1.0.
    return std::max(wait, kMinWait);
}

} // namespace qv
