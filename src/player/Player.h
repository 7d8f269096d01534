#pragma once
// The controller of the player character, one per level, reachable as Player::instance.
// A tap becomes a path (PathFinder), the path becomes steps from
// tile to tile, each ending in the entry hook of the tile reached; a tile may hold the player
// for a while and carry it along. Steps across connections that exist only in the isometric
// picture move the figure along the camera's line of sight. The player falls when its floor is
// gone, landing where it seems to stand, and dies when it ends up inside a tile. Its place and
// facing are part of every undo snapshot.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/physics/Collider.h"
#include "platform/tween/TweenSequence.h"
#include "player/PathFinder.h"
#include "world/GridPos.h"
#include "world/Revertable.h"
#include "world/Walker.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class Camera;
class ParticleSystem;
class PlayerAnimation;
class Tile;

class Player : public Component, public IRevertable, public Walker {
    QV_COMPONENT(Player)
public:
    // An action run when a walk arrives.
    using Callback = std::function<void()>;
    // Tiles to walk; the top (the next step) is the back.
    using TileStack = TilePath;
    using AstarNode = qv::AstarNode;

    // Where the player stood and how it faced, in world space.
    class PlayerState : public RevertableState {
    public:
        PlayerState(Vec3 p, Quat r) : position(p), rotation(r) {}
        Vec3 position;
        Quat rotation;
        std::string TypeName() const override { return "PlayerState"; }
        // The cell stood on and the up axis; facing only looks different.
        std::string Key() const override;
    };

    // Standing heights above a tile's centre along the player's up axis.
    static constexpr float kStandHeight = 1.0f;
    static constexpr float kStairWalkHeight = 0.55f;
    static constexpr float kStairRestoreHeight = 0.51f;
    // Farther than this, a step goes along the line of sight.
    static constexpr float kPlainStepReach = 1.42f;
    // Seconds per unit of distance walked.
    static constexpr float kStepTimePerUnit = 0.3f;
    // An entry hook returning more than this holds the player.
    static constexpr float kHoldThreshold = 0.2f;
    static constexpr int kMaxFallCells = 25;
    static constexpr float kFirstFallCellTime = 0.25f;
    static constexpr float kFallCellTime = 0.125f;
    static constexpr float kCollisionDeathWait = 4.0f;

    Handle<SceneObject> clippingPlane; // clip plane object of the figure, used while teleporting
    Handle<ParticleSystem>
        concentricParticleSystem; // authored; the figure's animation plays its own
    bool dead = false;            // between a deadly fall or collision and the reset it causes
    static inline Handle<Player> instance;
    Handle<Camera> mainCam;
    Handle<PlayerAnimation> pa;
    TileStack path;             // tiles still to walk
    Handle<Tile> currentTarget; // destination of the walk in progress
    TweenSequence mover;        // the step, hold, fall or death wait driving the player
    Callback onMoveEnd;         // run when the walk arrives
    Handle<Tile> targetTile;    // where the current step leads
    Handle<Tile> currentTile;   // where the current step started
    RaycastHit raycastHit1, raycastHit2;
    // Fall diagnostics: origins of the rays that hit, their hit points, and the fall's points.
    std::vector<Vec3> rayCastA, rayCastB, fallTrajectory;
    bool stopOnNextTile = false;

    void Reflect(FieldVisitor& v) override;

    // The path from the tile under the player to `destination`, or none when there is no path
    // or no tile under the player. Empty when the player already stands on `destination`.
    std::optional<TileStack> FindPathTo(Tile* destination);

    // The cell of the tile the player stands on.
    GridPos GetCurrentPosition() const;
    Tile* TryGetCurrentTile() const;
    // The tile the running step leads to / started from; none when nothing drives the player.
    Tile* NextTile() const;
    Tile* PreviousTile() const;

    // Walks to `t`, then runs `callback` (may be empty).
    void MoveTo(Tile* t, Callback callback);
    // Takes the next step of `path`, or arrives when it is empty.
    void Move();
    // The middle point of a step, lowered or raised where it goes onto or off a stair.
    Vec3 GetIntermediate(Vec3 from, Vec3 to, bool onStairs, bool toStairs) const;
    // Runs the entry hook of the tile under the player; true when that tile holds the player.
    bool EnterTile();
    // Stops now, or (false) when the next tile is entered.
    void StopWalking(bool stopImmediatly);
    void Death();

    // Falls cell by cell (PlanFall) when there is no tile under the player.
    void TryFall();
    // Kills the player when its own cell is filled by a tile.
    void CheckForCollision();

    std::shared_ptr<RevertableState> GetRevertableState() override;
    void ApplyState(const RevertableState& state) override;
    Object* revertableObject() override { return this; }

    Vec3 WalkerUp() const override { return Up(); }
    void WalkTo(Tile* t) override { MoveTo(t, nullptr); }
    bool IsDead() const override { return dead; }
    Object* walkerObject() override { return this; }

    // What a fall may land on besides a tile, for the visual landing test: an object that
    // stands for a tile (a push block's face for its block). Hooks are asked in the order they
    // were added; adding under a name again replaces that entry.
    using LandingHook = std::function<Tile*(SceneObject& hit)>;
    static void SetLandingHook(const std::string& name, LandingHook hook);

    // Told after each tile entry whether the tile holds the player, before the walk goes on.
    // Listeners run in the order they were added; adding under a name again replaces it.
    using EntryListener = std::function<void(Tile& tile, bool held)>;
    static void SetEntryListener(const std::string& name, EntryListener listener);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Vec3 Up() const { return transform().up(); }
    PlayerAnimation* Anim();
    Camera* MainCamera();
    // The line-of-sight step: the main camera's forward axis times 1.7, snapped.
    Vec3 SightStep();
    // A tile to stand on for the fall's visual landing test: a tile, or what a landing hook
    // says the hit object stands for.
    static Tile* LandingTile(const RaycastHit& hit);
    // The level goes back to its start once the player is dead.
    void ResetAfterDeath();
    void TellEntry(Tile& tile, bool held);

    static inline std::vector<std::pair<std::string, LandingHook>> landingHooks_;
    static inline std::vector<std::pair<std::string, EntryListener>> entryListeners_;
};

} // namespace qv
