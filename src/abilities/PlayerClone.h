#pragma once
// The second figure of a teleport: it stays where the player stood and sinks into the departure
// portal while the player rises out of the anchor's. Normally hidden and carried by the player.
// Each figure hides what lies below its clip plane, so a figure half in a tile shows only its
// part above the floor.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace qv {

class PlayerClone : public Component {
    QV_COMPONENT(PlayerClone)
public:
    Handle<SceneObject> clippingPlane; // carries a ClippingPlane in its subtree
    static inline Handle<PlayerClone> instance;

    void Reflect(FieldVisitor& v) override;

    // Gives every renderer of `figure` (not of a clone it carries, unless `figure` is that clone)
    // its own materials and hands them to the ClippingPlane under `clipRoot`. False when there is
    // no such plane.
    static bool ClipFigure(SceneObject& figure, SceneObject* clipRoot);

protected:
    void Awake() override;
    void Start() override;
};

} // namespace qv
