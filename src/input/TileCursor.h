#pragma once
// A cursor for keys and controllers: Space (or the stick, the d-pad or A) shows it over a tile
// the player can see, the arrows, the d-pad or the stick move it to the nearest visible target
// in that direction on screen, and Enter or A clicks the target as the pointer would (a walk to
// a tile, a push on a block face). It hides when the mouse or a touch is used. One per level
// scene, reached through `instance`.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

#include <functional>
#include <string>
#include <vector>

namespace qv {

class TileCursor : public Component {
    QV_COMPONENT(TileCursor)
public:
    // Something the cursor can point at: the object whose click handler (or a parent's) takes
    // the confirm, and the point on it the cursor shows.
    struct Target {
        Handle<SceneObject> object;
        Vec3 offset{0.0f}; // from the object's position, so the target rides along with it
        Vec3 Point() const;
    };
    using TargetSource = std::function<void(std::vector<Target>&)>;

    static inline Handle<TileCursor> instance; // set when created

    Handle<SceneObject> marker; // shown over the target (authored)
    float repeatDelay = 0.35f;  // seconds a held stick or d-pad waits before moving again

    void Reflect(FieldVisitor& v) override;

    // Subsystems add what the cursor may point at besides the tops of the tiles (push block
    // faces, say). Replacing a source of the same name keeps one.
    static void AddTargetSource(const std::string& name, TargetSource source);
    // The player's up axis, for the tops of the tiles; up (0, 1, 0) when none is set.
    static inline std::function<Vec3()> upAxis;
    // Where the player stands; a cursor that is shown starts on the tile there.
    static inline std::function<Vec3()> playerPosition;

    bool shown() const { return shown_; }
    SceneObject* target() const { return target_.object.get(); }
    void Show();
    void Hide();
    // Moves to the nearest visible target in the screen direction; false when there is none.
    bool Move(Vec2 direction);
    // Clicks the target; false when nothing took the click.
    bool Confirm();
    // The visible targets as of now, with their screen points.
    std::vector<std::pair<Target, Vec2>> VisibleTargets() const;

    // The one reset point for the sources.
    static void ResetSources();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void PlaceMarker();
    Vec2 ReadDirection();

    bool shown_ = false;
    Target target_;
    Vec2 lastPoint_{-1.0f};
    Vec2 heldDirection_{0.0f};
    float repeatAt_ = 0.0f;
    static inline std::vector<std::pair<std::string, TargetSource>> sources_;
};

} // namespace qv
