#pragma once
// A moving platform: a scene object that carries tiles between a fixed list of stops. Plates and
// perspective tiles fire it through MovementTrigger pairs, and it may drag further platforms
// along. While it moves, the tiles it carries are out of the grid so nobody paths onto them;
// they come back at their new cells when the move ends. Its stop is part of every undo snapshot.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenSequence.h"
#include "world/Revertable.h"

#include <memory>
#include <string>
#include <vector>

namespace qv {

class AudioSource;
class Tile;
class Movement;

// Where the platform object stands at one stop, relative to its parent.
struct MovementStop {
    Vec3 position{0.0f};
    Vec3 rotation{0.0f}; // Euler angles in degrees

    void Reflect(FieldVisitor& v);
};

// What a plate or perspective tile does to one platform: advance `m` by `i` stops (+1 the next,
// -1 the previous, 0 replays the move to the current stop).
struct MovementTrigger {
    int i = 0;
    Handle<Movement> m;

    void Reflect(FieldVisitor& v);
};

class Movement : public Component, public IRevertable {
    QV_COMPONENT(Movement)
public:
    class MovementState : public RevertableState {
    public:
        explicit MovementState(int s) : state(s) {}
        int state;
        std::string TypeName() const override { return "MovementState"; }
        // The stop decides where the next trigger sends the platform, even where two stops
        // look the same in the grid.
        std::string Key() const override { return "stop " + std::to_string(state); }
    };

    Ease ease = Ease::InOutCubic;
    float easeDuration = 2.0f; // every move takes this long, whatever the distance
    std::vector<MovementStop> stops;
    std::vector<Handle<Movement>> chainTrigger; // fired with this one, with the same step
    std::vector<Handle<Tile>> childTiles;       // every active tile in the subtree
    Handle<AudioSource> audioSource;
    TweenSequence mover;
    int state = 0;
    bool debug = false; // authoring aid: steps once on the next frame

    // Every live platform, in creation order. Members leave it when destroyed.
    static inline std::vector<Movement*> all;

    void Reflect(FieldVisitor& v) override;

    // Steps by `direction` stops and starts the move; returns the seconds until this move and
    // every move it chained have ended.
    float Trigger(int direction, bool registerTiles);
    void SetState(int newState, bool skipregister);
    int GetState() const { return state; }
    void RegisterChildTiles();
    void DeRegisterChildTiles();
    // Authoring aid: every stop becomes the platform's present local placement.
    void ResetAllStops();

    std::shared_ptr<RevertableState> GetRevertableState() override;
    void ApplyState(const RevertableState& s) override;
    Object* revertableObject() override { return this; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void RefreshChildTiles();

    // Tiles taken out by a registering move that has not ended yet. A move killed by a later
    // trigger hands them on, so they come back when that move ends.
    std::vector<Handle<Tile>> pendingTiles_;
    bool triggering_ = false; // inside Trigger: a chain that leads back here is refused
};

} // namespace qv
