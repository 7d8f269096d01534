#include "mechanics/Movement.h"

#include "input/HoverIndicator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/tween/EaseField.h"
#include "platform/tween/Tween.h"
#include "world/Tile.h"
#include "world/World.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace qv {

void MovementStop::Reflect(FieldVisitor& v) {
    QV_FIELD(v, position);
    QV_FIELD(v, rotation);
}

void MovementTrigger::Reflect(FieldVisitor& v) {
    QV_FIELD(v, i);
    QV_FIELD(v, m);
}

void Movement::Reflect(FieldVisitor& v) {
    VisitEase(v, "ease", ease);
    QV_FIELD(v, easeDuration);
    QV_FIELD(v, stops);
    QV_FIELD(v, chainTrigger);
    QV_FIELD(v, debug);
}

void Movement::Awake() {
    RefreshChildTiles();
    all.push_back(this);
    // The tiles register on their own first frame, by which time the platform is at stop 0.
    SetState(0, true);
    World::AddRevertable(this);
    audioSource = GetComponent<AudioSource>();
}

void Movement::Update() {
    if (debug) {
        debug = false;
        Trigger(1, true);
    }
}

void Movement::OnDestroy() {
    mover.Kill();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void Movement::RefreshChildTiles() {
    childTiles.clear();
    for (Tile* t : gameObject()->GetComponentsInChildren<Tile>()) {
        childTiles.emplace_back(t);
    }
}

float Movement::Trigger(int direction, bool registerTiles) {
    const int count = static_cast<int>(stops.size());
    if (count == 0) {
        Log::Error("Tried to trigger object " + name() + " which has no states", gameObject());
        return 0.0f;
    }
    if (triggering_) {
        // A chain that comes back here would fire for ever.
        Log::Error("chainTrigger of " + name() + " leads back to itself", gameObject());
        return 0.0f;
    }
    triggering_ = true;
    mover.Kill();
    HoverIndicator::HideIfAny();
    // Wraps past either end, however far the step reaches (in 64 bits: an authored step may
    // be as large as an int holds).
    state = static_cast<int>(((static_cast<long long>(state) + direction) % count + count) % count);
    if (registerTiles) {
        RefreshChildTiles();
        DeRegisterChildTiles();
        pendingTiles_ = childTiles;
    }
    const MovementStop& stop = stops[static_cast<size_t>(state)];
    mover = Tween::Sequence();
    mover.Append(Tween::LocalMove(transform(), stop.position, easeDuration).SetEase(ease));
    mover.Join(Tween::LocalRotate(transform(), stop.rotation, easeDuration, RotateMode::Shortest)
                   .SetEase(ease));
    float wait = easeDuration;
    for (const Handle<Movement>& chained : chainTrigger) {
        if (Movement* c = chained.get()) {
            wait = std::max(wait, c->Trigger(direction, false));
        }
    }
    // This sequence ends with the slowest chained move, so the tiles come back only then.
    if (wait > easeDuration) {
        mover.AppendInterval(wait - easeDuration);
    }
    if (!pendingTiles_.empty()) {
        mover.AppendCallback([this] {
            const std::vector<Handle<Tile>> tiles = std::move(pendingTiles_);
            pendingTiles_.clear();
            for (const Handle<Tile>& t : tiles) {
                if (t) {
                    t->RegisterPosition();
                }
            }
        });
    }
    mover.SetLink(this);
    if (AudioSource* a = audioSource.get()) {
        a->Play();
    }
    triggering_ = false;
    return wait;
}

void Movement::SetState(int newState, bool skipregister) {
    const int count = static_cast<int>(stops.size());
    if (newState < 0 || newState >= count) {
        Log::Error("Tried to set invalid State " + std::to_string(newState) + " on object " +
                       name() + " which only has " + std::to_string(count) + " states",
                   gameObject());
        return;
    }
    mover.Kill();
    // Whoever jumps the platform puts its tiles back (below, or the restore that called us).
    pendingTiles_.clear();
    state = newState;
    const MovementStop& stop = stops[static_cast<size_t>(state)];
    transform().SetLocalPosition(stop.position);
    transform().SetLocalEulerAngles(stop.rotation);
    if (!skipregister) {
        RegisterChildTiles();
    }
}

void Movement::RegisterChildTiles() {
    for (const Handle<Tile>& t : childTiles) {
        if (t) {
            t->RegisterPosition();
        }
    }
}

void Movement::DeRegisterChildTiles() {
    for (const Handle<Tile>& t : childTiles) {
        if (t) {
            t->DeRegister();
        }
    }
}

void Movement::ResetAllStops() {
    for (MovementStop& s : stops) {
        s.position = transform().localPosition();
        s.rotation = transform().localEulerAngles();
    }
}

std::shared_ptr<RevertableState> Movement::GetRevertableState() {
    return std::make_shared<MovementState>(state);
}

void Movement::ApplyState(const RevertableState& s) {
    // The restore that calls this takes the tiles out before and puts them back after.
    if (const auto* m = StateAs<MovementState>(s, "Movement")) {
        SetState(m->state, true);
    }
}

} // namespace qv
