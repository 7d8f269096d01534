#pragma once
// The skip-level button: shown while the skip setting is on; a skip counts the level as passed
// for what it opens and goes on to the next one.
#include "platform/core/Component.h"

namespace qv {

class Skip : public Component {
    QV_COMPONENT(Skip)
public:
    static inline bool skipEnabled = false;
    Handle<SceneObject> button;

    // The stored setting: 1 under "skipEnabled" shows the button, anything else hides it.
    static bool StoredSkipEnabled();

    void Reflect(FieldVisitor& v) override;
    void PerformSkip();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
};

} // namespace qv
