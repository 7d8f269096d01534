#pragma once
// A one-shot tile that ends the isometric illusion. The first time the player steps on it, the
// orthographic camera becomes a perspective one without a visible jump: the field of view opens
// from 1 to 50 degrees while the camera backs off so that the scene keeps its size on screen,
// and the rig swings 20 degrees. It fires its own platforms, holds the player until the show and
// the platforms are done, then cuts the undo history so nothing before the switch comes back.
#include "mechanics/Movement.h"
#include "platform/core/Handle.h"
#include "platform/tween/TweenSequence.h"
#include "world/Revertable.h"
#include "world/Tile.h"

#include <memory>
#include <vector>

namespace qv {

class PerspectiveCamTile : public Tile, public IRevertable {
    QV_COMPONENT(PerspectiveCamTile)
public:
    class State : public RevertableState {
    public:
        explicit State(bool a) : activated(a) {}
        bool activated;
        std::string TypeName() const override { return "State"; }
        std::string Key() const override { return activated ? "perspective used" : "perspective"; }
    };

    static constexpr float kStartFieldOfView = 1.0f;
    static constexpr float kFieldOfView = 50.0f;
    static constexpr float kSwing = 20.0f; // degrees about the rig's up axis
    static constexpr float kShowTime = 1.0f;

    Handle<SceneObject> cameraParent; // the rig part that swings
    std::vector<MovementTrigger> movementsToTrigger;
    Handle<SceneObject> effect; // marker shown until the tile is used
    bool active = false;        // the camera distance follows the field of view
    bool activated = false;
    float orthoSize = 1.0f; // projection scale of the orthographic view being replaced
    TweenSequence anim;
    // Every live perspective tile, so a look at all of them each frame is cheap.
    static inline std::vector<PerspectiveCamTile*> all;

    void Reflect(FieldVisitor& v) override;

    float OnPlayerEnter() override;

    // The length of a camera's projection applied to the unit x vector.
    static float ProjectionScale(const Camera& cam);
    // Puts the main camera where its perspective shows the scene at the orthographic size.
    void KeepFraming();

    std::shared_ptr<RevertableState> GetRevertableState() override;
    void ApplyState(const RevertableState& state) override;
    Object* revertableObject() override { return this; }

    // Whether the show's history cut is still to come.
    bool cutPending() const { return cut_.IsActive(); }

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Camera* MainCamera();

    TweenSequence cut_; // ends the show: history cut and input back
};

} // namespace qv
