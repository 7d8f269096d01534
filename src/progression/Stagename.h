#pragma once
// The stage-name label of a level scene, shown while the stage-name setting is on.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace qv {

class Stagename : public Component {
    QV_COMPONENT(Stagename)
public:
    static inline bool isEnabled = false; // a switch for the run, set by the settings
    Handle<SceneObject> Display;          // the label

    void Reflect(FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;
};

} // namespace qv
