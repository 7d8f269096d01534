#include "presentation/FloatingBit.h"

#include "platform/reflect/FieldVisitor.h"
#include "platform/tween/Tween.h"
#include "presentation/ReducedMotion.h"

namespace qv {

void FloatingBit::Reflect(FieldVisitor& v) {
    QV_FIELD(v, offset);
    QV_FIELD(v, amplitude);
    QV_FIELD(v, cyclelength);
    QV_FIELD(v, direction);
}

void FloatingBit::Start() {
    home_ = transform().position();
    held_ = ReducedMotion::enabled();
    if (!held_) {
        NextLeg();
    }
}

void FloatingBit::NextLeg() {
    direction = !direction;
    const Vec3 end = transform().position() + offset * amplitude * (direction ? 1.0f : -1.0f);
    mover_.Kill();
    mover_ = Tween::Play(Tween::Move(transform(), end, cyclelength / 2.0f).SetEase(Ease::Linear));
    mover_.OnComplete([this] { NextLeg(); });
}

void FloatingBit::Update() {
    const bool still = ReducedMotion::enabled();
    if (still == held_) {
        return;
    }
    held_ = still;
    // Swings restart from home, so stopping and going on never walks the prop away.
    mover_.Kill();
    transform().SetPosition(home_);
    direction = false;
    if (!still) {
        NextLeg();
    }
}

void FloatingBit::OnDisable() {
    mover_.Kill();
    held_ = true; // Update starts the swing again from home when the prop comes back
}

void FloatingBit::OnDestroy() {
    mover_.Kill();
}

} // namespace qv
