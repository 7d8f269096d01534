#include "tutorial/Time0.h"

#include "abilities/TimeAnchor.h"
#include "input/InputManager.h"
#include "mechanics/Movement.h"
#include "mechanics/TriggerPlate.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/tween/Tween.h"
#include "tutorial/TapIndicator.h"
#include "world/World.h"

namespace qv {

void Time0::Reflect(FieldVisitor& v) {
    QV_FIELD(v, mover);
    QV_FIELD(v, button);
    QV_FIELD(v, orange);
}

void Time0::Awake() {
    timeAnchor = gameObject()->GetComponentInParent<TimeAnchor>();
    if (orange) {
        orangePos = orange->transform().position();
    }
    World::AddRevertable(this);
}

void Time0::Start() {
    Reset();
}

void Time0::OnDestroy() {
    seq.Kill();
}

void Time0::Reset() {
    if (active) {
        if (TapIndicator::instance) {
            TapIndicator::instance->Stop();
        }
        active = false;
    }
    if (orange) {
        orange->transform().SetPosition(orangePos);
    }
    // The platforms' tiles leave the cells of the stop they stand at before they jump, or those
    // cells would stay filled by tiles that are no longer there.
    for (const Handle<Movement>& m : mover) {
        if (m) {
            m->DeRegisterChildTiles();
            m->SetState(1, false);
        }
    }
    used = false;
}

void Time0::Update() {
    if (!used && !inAnimation) {
        Animate();
    }
    timeInScene += Time::deltaTime();
    TapIndicator* hand = TapIndicator::instance.get();
    if (!active && timeInScene > kHintDelay && !tutorialUsed && hand) {
        hand->IndicateTap(TapOn::Button); // the hand stands over the ability button
        active = true;
    }
    // Once the demonstration's anchor is gone again the player has rewound: the hint is over.
    if (used && !inAnimation && timeAnchor && !timeAnchor->HasStoredState()) {
        if (hand) {
            hand->Stop();
        }
        active = false;
        tutorialUsed = true;
    }
}

void Time0::Animate() {
    inAnimation = true;
    timeInScene = 0.0f;
    InputManager::SetMode(InputManager::NO_INTERACTION);
    seq.Kill();
    seq = Tween::Sequence();
    seq.AppendInterval(1.0f);
    seq.AppendCallback([this] {
        if (timeAnchor) {
            timeAnchor->PlaceAnchor(true);
        }
        used = true;
    });
    seq.AppendInterval(1.5f);
    if (orange) {
        seq.Append(Tween::Move(orange->transform(), orangePos - Vec3(0.0f, kDrop, 0.0f), 0.6f)
                       .SetEase(Ease::InQuad));
    } else {
        seq.AppendInterval(0.6f);
    }
    seq.AppendCallback([this] {
        if (button) {
            button->OnPlayerEnter();
        }
    });
    seq.AppendInterval(2.0f);
    seq.AppendCallback([this] {
        if (button) {
            button->OnPlayerExit();
        }
        InputManager::SetMode(InputManager::FULL_INTERACTION);
        inAnimation = false;
    });
    seq.SetLink(gameObject());
}

std::shared_ptr<RevertableState> Time0::GetRevertableState() {
    return std::make_shared<TutorialState>(used);
}

void Time0::ApplyState(const RevertableState& state) {
    const TutorialState* s = StateAs<TutorialState>(state, "Time0");
    if (!s) {
        return;
    }
    seq.Kill();
    inAnimation = false;
    if (!s->alreadyUsed) {
        Reset();
        return;
    }
    // A state from after the demonstration (a redo): it has been shown and the fruit lies on
    // the plate, so it does not play again.
    used = true;
    if (orange) {
        orange->transform().SetPosition(orangePos - Vec3(0.0f, kDrop, 0.0f));
    }
}

} // namespace qv
