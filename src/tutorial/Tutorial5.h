#pragma once
// Hint of the platform level: a tap in place 2 s after the platform reached its second stop,
// gone when it is back at its first.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace qv {

class Movement;
class TapIndicator;

class Tutorial5 : public Component {
    QV_COMPONENT(Tutorial5)
public:
    static constexpr float kDelay = 2.0f;

    Handle<Movement> mover;
    Handle<TapIndicator> tap;
    float moveTime = 0.0f;
    int lastState = 0;

    void Reflect(FieldVisitor& v) override;

protected:
    void Update() override;
};

} // namespace qv
