/*
 * Runs a pressure plate: it picks one of three looks on waking, sinks and starts its platforms
 * when entered, and rises when left. Awake settles which object moves and where it rests; the
 * press, the release and a restored state all place the plate relative to that rest position. The
 * flags alreadyUsed and depressed carry the plate's history and are what a saved state holds.
 */
#include "mechanics/TriggerPlate.h"

#include "input/HoverIndicator.h"
#include "input/InputManager.h"
#include "input/TargetIndicator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/tween/Tween.h"
#include "player/Player.h"
#include "world/World.h"

#include <algorithm>

namespace qv {

namespace {

// Without a player the world's y axis stands in, so marker and orientation code needs no null
// case.
Vec3 PlayerUp() {
    Player* p = Player::instance.get();
    return p ? p->transform().up() : Vec3(0, 1, 0);
}

void ShowOnly(const Handle<SceneObject>& variant, bool active) {
    if (SceneObject* o = variant.get()) {
        o->SetActive(active);
    }
}

} // namespace

void TriggerPlate::Reflect(FieldVisitor& v) {
    Tile::Reflect(v);
    QV_FIELD(v, regularPlate);
    QV_FIELD(v, singlePlate);
    QV_FIELD(v, complexPlate);
    QV_FIELD(v, movementsToTrigger);
    QV_FIELD(v, downClip);
    QV_FIELD(v, upClip);
    QV_FIELD(v, singleUse);
}

void TriggerPlate::Awake() {
    Tile::Awake();
    ++woken;
    // Must precede the read of the rest position, because it chooses plateTransform.
    SelectPressurePlateVisuals();
    if (SceneObject* p = plateTransform.get()) {
        plateStartPos = p->transform().localPosition();
    }
    World::AddRevertable(this);
    audioSource = GetComponent<AudioSource>();
}

void TriggerPlate::OnDestroy() {
    // Stops the tween before the plate goes away, so that it does not go on moving the transform.
    mover.Kill();
    Tile::OnDestroy();
}

void TriggerPlate::SelectPressurePlateVisuals() {
    // One platform with three stops is enough to make the plate complex; platforms with two stops
    // each leave it regular. Empty movement handles are skipped.
    const bool complex = std::any_of(movementsToTrigger.begin(), movementsToTrigger.end(),
                                     [](const MovementTrigger& t) {
                                         const Movement* m = t.m.get();
                                         return m && m->stops.size() >= 3;
                                     });
    // Single use outranks complex, so exactly one of the three conditions holds.
    ShowOnly(singlePlate, singleUse);
    ShowOnly(regularPlate, !singleUse && !complex);
    ShowOnly(complexPlate, complex && !singleUse);
    const Handle<SceneObject>& chosen =
        singleUse ? singlePlate : (complex ? complexPlate : regularPlate);
    const char* field = singleUse ? "singlePlate" : (complex ? "complexPlate" : "regularPlate");
    SceneObject* variant = chosen.get();
    if (variant && variant->transform().childCount() > 0) {
        plateTransform = variant->transform().GetChild(0)->gameObject();
    } else {
        plateTransform = nullptr;
        // The plate still works; it just has nothing to move.
        Log::Warning("TriggerPlate " + name() + ": " + field + " has no plate to move", this);
    }
}

bool TriggerPlate::OrientationMatches() const {
    // Compares grid-snapped directions, so small rotation errors in either up vector do not
    // matter.
    return World::GetCoordinates(transform().up()) == World::GetCoordinates(PlayerUp());
}

// The running tween is killed first, so a quick enter and exit do not leave two tweens pulling the
// plate to different heights. It starts from wherever the plate is now.
void TriggerPlate::MovePlateTo(float localY) {
    mover.Kill();
    mover = Tween::Sequence();
    if (SceneObject* p = plateTransform.get()) {
        mover.Append(Tween::LocalMoveY(p->transform(), localY, kPressTime));
    }
}

float TriggerPlate::OnPlayerEnter() {
    if (singleUse && alreadyUsed) {
        return 0.0f;
    }
    if (!OrientationMatches()) {
        return 0.0f;
    }
    MovePlateTo(plateStartPos.y - kDepth);
    // Set on reusable plates as well, but the entry check heeds it only together with singleUse.
    alreadyUsed = true;
    depressed = true;
    if (downClip && audioSource) {
        audioSource->PlayOneShot(downClip);
    }
    // The longest time wins: with platforms answering 0.3 and 1.2 the wait is 1.2, and with 0.3
    // alone it stays at the 0.5 of the press.
    float wait = kPressTime;
    for (const MovementTrigger& t : movementsToTrigger) {
        if (Movement* m = t.m.get()) {
            wait = std::max(wait, m->Trigger(t.i, true));
        }
    }
    return wait;
}

void TriggerPlate::OnPlayerExit() {
    if (singleUse) {
        return;
    }
    MovePlateTo(plateStartPos.y);
    depressed = false;
    if (upClip && audioSource) {
        audioSource->PlayOneShot(upClip);
    }
}

Vec3 TriggerPlate::MarkerPoint() const {
    // The plate stands a little proud of its block, but only on the side the player sees.
    const float height = OrientationMatches() ? 0.58f : 0.51f;
    return transform().position() + PlayerUp() * height;
}

void TriggerPlate::OnClick(PointerEventData&) {
    if (!InputManager::MayNavigate() || Input::touchCount() > 1) {
        return;
    }
    // The action holds a handle and checks it when it runs, in case the plate has been destroyed
    // by then.
    Handle<TriggerPlate> self(this);
    TargetIndicator::PerformOrRun(MarkerPoint(), PlayerUp(), [self] {
        if (self && Player::instance) {
            Player::instance->MoveTo(self.get(), nullptr);
        }
    });
}

void TriggerPlate::OnHoverEnter(PointerEventData&) {
    HoverIndicator::ShowIfAny(MarkerPoint(), PlayerUp());
}

std::shared_ptr<RevertableState> TriggerPlate::GetRevertableState() {
    // The singleUse flag goes along just for the state's key; ApplyState leaves it alone.
    return std::make_shared<TriggerPlateState>(alreadyUsed, depressed, singleUse);
}

void TriggerPlate::ApplyState(const RevertableState& s) {
    const auto* st = StateAs<TriggerPlateState>(s, "TriggerPlate");
    if (!st) {
        return;
    }
    // Only the plate itself: the platforms restore their own stops.
    mover.Kill();
    alreadyUsed = st->alreadyUsed;
    depressed = st->depressed;
    if (SceneObject* p = plateTransform.get()) {
        p->transform().SetLocalPosition(depressed ? plateStartPos - Vec3(0, kDepth, 0)
                                                  : plateStartPos);
    }
}

} // namespace qv
