#pragma once
// The marker that previews which tile face the pointer is over, in the optional interaction
// preview mode. It never moves while shown: leaving a face hides it, and only then can the
// next face show it. One per level scene, reached through `instance`.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace qv {

class HoverIndicator : public Component {
    QV_COMPONENT(HoverIndicator)
public:
    static inline Handle<HoverIndicator> instance; // set when created
    // Interaction preview mode, a switch for the whole run (set by the settings).
    static inline bool previewInteraction = false;

    Handle<SceneObject> indicator; // the marker object (authored)
    float maxScale = 1.0f;         // size of the marker

    void Reflect(FieldVisitor& v) override;

    // Shows the marker at `pos` facing along `normal`, only in preview mode, while it is
    // hidden and while the player may move.
    void Show(const Vec3& pos, const Vec3& normal);
    void Hide();
    bool shown() const { return indicator && indicator->activeSelf(); }

    // The same on the level's marker, for callers in levels that may have none.
    static void ShowIfAny(const Vec3& pos, const Vec3& normal);
    static void HideIfAny();

protected:
    void Awake() override;
};

} // namespace qv
