/*
 * Start turns the reflected fields into one tween sequence: lift, callback, swell with sinking,
 * then shrink. The figure's starting local position, kept in rest_, ties the steps together: the
 * lift is measured from it, the sinking returns to it, and OnDestroy restores it if the sequence
 * is cut short. Figure and shape effect are both optional, and plain intervals take the place of
 * the lift, or of the middle step when both are absent.
 */
#include "presentation/FX_TeleSet.h"

#include "platform/core/Log.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/EaseField.h"
#include "platform/tween/Tween.h"
#include "player/Player.h"

#include <glm/gtc/quaternion.hpp>

namespace qv {

void FX_TeleSet::Reflect(FieldVisitor& v) {
    QV_FIELD(v, shapeEffect);
    QV_FIELD(v, orbs);
    VisitEase(v, "upEase", upEase);
    VisitEase(v, "downEase", downEase);
    QV_FIELD(v, delay);
    QV_FIELD(v, durIn);
    QV_FIELD(v, durOut);
    QV_FIELD(v, size);
    QV_FIELD(v, liftoffHeight);
    QV_FIELD(v, figure);
}

void FX_TeleSet::Start() {
    Player* player = Player::instance.get();
    if (!figure && player) {
        if (Transform* f = player->transform().Find("Figure")) {
            figure = f->gameObject();
        }
    }
    if (!figure) {
        Log::Warning("FX_TeleSet on " + gameObject()->path() +
                     ": no figure to lift; the shape effect plays alone");
    }
    sequence_.Kill();
    sequence_ = Tween::Sequence();
    if (figure) {
        Transform& f = figure->transform();
        rest_ = f.localPosition();
        const Vec3 up = player ? player->transform().up() : Vec3(0.0f, 1.0f, 0.0f);
        const Transform* parent = f.parent();
        // LocalMove works in the parent's space, so the world up axis is turned into it first.
        // Under a parent rolled 90 degrees about z, world (0, 1, 0) becomes local (1, 0, 0), and a
        // height of 0.3 moves the figure by (0.3, 0, 0).
        const Vec3 localUp = parent ? glm::inverse(parent->rotation()) * up : up;
        sequence_.Append(
            Tween::LocalMove(f, rest_ + localUp * liftoffHeight, delay).SetEase(upEase));
    } else {
        sequence_.AppendInterval(delay);
    }
    sequence_.AppendCallback([this] {
        if (orbs) {
            orbs->Stop();
        }
        if (shapeEffect) {
            shapeEffect->Play();
        }
    });
    // The shape swells while the figure sinks back.
    if (shapeEffect) {
        sequence_.Append(Tween::Scale(shapeEffect->transform(), size, durIn));
        if (figure) {
            sequence_.Join(Tween::LocalMove(figure->transform(), rest_, durIn));
        }
    } else if (figure) {
        sequence_.Append(Tween::LocalMove(figure->transform(), rest_, durIn));
    } else {
        sequence_.AppendInterval(durIn);
    }
    if (shapeEffect) {
        sequence_.Append(Tween::Scale(shapeEffect->transform(), 1.0f, durOut));
    }
    sequence_.SetEase(downEase);
}

void FX_TeleSet::OnDestroy() {
    // Cut short, the figure must not be left hovering.
    if (sequence_.IsActive() && figure) {
        figure->transform().SetLocalPosition(rest_);
    }
    // The callback captures this, so the sequence must not outlive the component.
    sequence_.Kill();
}

} // namespace qv
