#pragma once
// The effect of setting the teleport anchor: the figure lifts off along the player's up axis,
// the orbs stop and the shape effect plays and swells while the figure sinks back, then the
// shape shrinks again. Only the figure's visual object moves (`figure`, else the player's child
// "Figure"): the player itself stays on its tile, so a walk started meanwhile is not disturbed.
//   {"type": "FX_TeleSet", "shapeEffect": "Shape", "orbs": "Orbs", "upEase": "OutQuad",
//    "downEase": "Linear", "delay": 0.3, "durIn": 0.4, "durOut": 0.3, "size": 1.6,
//    "liftoffHeight": 0.3}
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenSequence.h"

namespace qv {

class ParticleSystem;

class FX_TeleSet : public Component {
    QV_COMPONENT(FX_TeleSet)
public:
    Handle<ParticleSystem> shapeEffect;
    Handle<ParticleSystem> orbs;
    Ease upEase = Ease::OutQuad;
    Ease downEase = Ease::Linear;
    float delay = 0.3f; // seconds of lift-off
    float durIn = 0.4f;
    float durOut = 0.3f;
    float size = 1.5f;
    float liftoffHeight = 0.3f;
    Handle<SceneObject> figure; // the visual object to lift; found on the player when empty

    void Reflect(FieldVisitor& v) override;
    const TweenSequence& sequence() const { return sequence_; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    TweenSequence sequence_;
    Vec3 rest_{0.0f}; // the figure's local position before the lift
};

} // namespace qv
