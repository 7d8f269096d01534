#pragma once
// Hint of the plate level: taps over this object (the plate) like the first level's hint,
// until the platform it drives has left its first stop.
#include "platform/core/Handle.h"
#include "tutorial/Tutorial1.h"

namespace qv {

class Movement;

class Tutorial2 : public Tutorial1 {
    QV_COMPONENT(Tutorial2)
public:
    Handle<Movement> desiredMovement;

    void Reflect(FieldVisitor& v) override;

protected:
    void Update() override;
};

} // namespace qv
