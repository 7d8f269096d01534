#pragma once
// The marker on the tile the user tapped. It grows and fades once, and the walk starts at once;
// in the confirm-before-moving mode it keeps pulsing on the tapped tile and holds the walk
// until the confirmation button runs it (PerformMark) or something cancels it (CancelMark).
// One per level scene, reached through `instance`.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/tween/TweenSequence.h"

#include <functional>

namespace qv {

class SpriteRenderer;

class TargetIndicator : public Component {
    QV_COMPONENT(TargetIndicator)
public:
    using Action = std::function<void()>;

    static inline Handle<TargetIndicator> instance; // set when created
    // Confirm-before-moving mode, a switch for the whole run.
    static inline bool moveConfirmation = false;

    Handle<SceneObject> indicator;         // the marker object (authored)
    Handle<SpriteRenderer> indicatorImage; // looked up on `indicator` when created
    TweenSequence mover;                   // the marker animation
    float maxScale = 1.0f;                 // full size of the marker
    Action markCallback;                   // the move waiting for confirmation

    void Reflect(FieldVisitor& v) override;

    // Shows the marker at `pos` facing along `normal`, then runs `callback` or holds it.
    void Perform(const Vec3& pos, const Vec3& normal, Action callback);
    // Confirms: hides the marker and runs the waiting move.
    void PerformMark();
    // Hides the marker and drops the waiting move without running it.
    void CancelMark();
    bool CanPerform() const { return static_cast<bool>(markCallback); }

    // What a tap on a tile asks for: the level's marker performs, and a level without one
    // walks at once, as the marker does when no confirmation is asked.
    static void PerformOrRun(const Vec3& pos, const Vec3& normal, Action callback);

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void HideMarker();
};

} // namespace qv
