#pragma once
// A prop that swings between where it starts and start + `offset` * `amplitude`, one full
// swing every `cyclelength` seconds, linearly. Holds at its start while motion is reduced.
//   {"type": "FloatingBit", "offset": [0, 1, 0], "amplitude": 0.3, "cyclelength": 4}
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/tween/TweenSequence.h"

namespace qv {

class FloatingBit : public Component {
    QV_COMPONENT(FloatingBit)
public:
    Vec3 offset{0.0f, 1.0f, 0.0f};
    float amplitude = 1.0f;
    float cyclelength = 2.0f; // seconds for there and back
    bool direction = false;   // the leg running: true away from the start, false back

    void Reflect(FieldVisitor& v) override;
    const TweenSequence& mover() const { return mover_; }

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void NextLeg();

    TweenSequence mover_;
    Vec3 home_{0.0f};
    bool held_ = false; // stopped at home by reduced motion
};

} // namespace qv
