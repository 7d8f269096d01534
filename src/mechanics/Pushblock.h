#pragma once
// A stone block that sits on a tile and is pushed one cell at a time. A click on one of its
// side faces sends the player to a tile from which the block can be shoved away from that face;
// on arrival the player turns and the block slides, presses a plate it lands on and releases
// the one it left. Its top is a tile the player can walk on. Across a connection that exists
// only in the isometric picture, the block vanishes through its front face while a copy slides
// into place at the far end.
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/tween/TweenSequence.h"
#include "world/GridPos.h"
#include "world/Revertable.h"
#include "world/Tile.h"
#include "world/VirtualTile.h"

#include <memory>
#include <vector>

namespace qv {

class ClippingPlane;
class MeshRenderer;

class PushBlockState : public RevertableState {
public:
    PushBlockState(Vec3 p, Vec3 e, Handle<SceneObject> par)
        : position(p), eulers(e), parent(std::move(par)) {}
    Vec3 position;              // world position
    Vec3 eulers;                // world Euler angles, degrees
    Handle<SceneObject> parent; // the block's parent, or none
    std::string TypeName() const override { return "PushBlockState"; }
    // The cell and what carries the block; its spin only looks different.
    std::string Key() const override;
};

class Pushblock : public Tile, public IRevertable {
    QV_COMPONENT(Pushblock)
public:
    // Every live block, in the order their first frame ran. Members leave it when destroyed.
    static inline std::vector<Pushblock*> all;

    // Plain pushes slide exactly one unit; anything farther went through the picture.
    static constexpr float kPlainPushReach = 1.01f;
    static constexpr float kSlideTime = 1.0f;
    static constexpr float kTurnTime = 0.5f;

    Handle<MeshRenderer> mr;         // found on the first frame
    Handle<ClippingPlane> clipplane; // normally a child of the block
    Handle<SceneObject> copy;        // hidden duplicate, normally a child of the block
    Handle<VirtualTile> virtualTile; // stand-by tile for the neighbour test from another side
    Vec3 clipOriginalLocalPos{0.0f};
    Quat clipOriginalLocalRot{1, 0, 0, 0};
    TweenSequence mover;
    bool firstframe = false;
    GridPos pushdirection;
    Vec3 pushtarget{0.0f};
    int camrot = 0;
    bool deactivateCopy = false;

    void Reflect(FieldVisitor& v) override;

    // Asks for a push in `direction`: sends the player to the best push position and pushes on
    // arrival. Does nothing visible when the push is impossible.
    void PushTowards(GridPos direction);
    // The push itself, once the player stands behind the block.
    void MoveStone();
    void EndMove();
    // Parents the block to the tile under it (so it rides a platform carrying that tile).
    Tile* SetupParent();

    void OnHoverEnter(PointerEventData&) override {}
    void OnHoverExit(PointerEventData&) override {}

    std::shared_ptr<RevertableState> GetRevertableState() override;
    void ApplyState(const RevertableState& s) override;
    Object* revertableObject() override { return this; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // The copy and the clip plane back on the block, the plane where it was authored; the copy
    // is hidden on the next frame.
    void ReattachParts();
    Vec3 BlockUp() const { return transform().up(); }
};

} // namespace qv
