#pragma once
// A prop that turns about the vertical at `speed` degrees per second and bobs along its up
// axis by `amplitude`, seven times slower than it turns. Holds its start pose while motion is
// reduced.
//   {"type": "RotateHover", "speed": 30, "amplitude": 0.1}
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace qv {

class RotateHover : public Component {
    QV_COMPONENT(RotateHover)
public:
    float speed = 20.0f;
    float amplitude = 0.1f;
    Vec3 startrot{0.0f}; // world Euler angles on the first frame
    Vec3 startpos{0.0f}; // world position on the first frame

    void Reflect(FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;
};

} // namespace qv
