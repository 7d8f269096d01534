#pragma once
// The level's registry of tiles: which tile fills which grid cell. Every question whether a
// cell is filled is a lookup here, never a look at the scene. It also keeps the undo, redo and
// reset history: snapshots of every revertable object of the level. All data is class-wide, so
// every part of the game reaches it without a reference; the level's World resets it when
// created.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "world/GridPos.h"
#include "world/Revertable.h"
#include "world/TileGrid.h"
#include "world/Walker.h"

#include <functional>
#include <string>
#include <vector>

namespace qv {

class Tile;

class World : public Component {
    QV_COMPONENT(World)
public:
    static void RegisterTile(Tile* t, GridPos pos);
    static void DeRegisterTile(Tile* t, GridPos pos);
    static Tile* TryGetTile(GridPos pos) { return grid_.Find(pos); }
    static Tile* TryGetTile(const Vec3& v3pos) { return TryGetTile(GetCoordinates(v3pos)); }
    // Rounds each component to the nearest integer, halves to even.
    static GridPos GetCoordinates(const Vec3& pos);

    static TileGrid& grid() { return grid_; }

    // Whoever walks the grid; none before it is created and once it is destroyed.
    static Walker* walker();
    static void SetWalker(Walker* w);

    // The goal was reached by the walker: whoever shows the result listens here (one listener;
    // setting it again replaces it). Nothing happens while nobody listens.
    using GoalHook = std::function<void(Tile& goal)>;
    static void SetGoalHook(GoalHook hook) { goalHook_ = std::move(hook); }
    static void GoalReached(Tile& goal);

    // Undo history, oldest first; the first entry is the reset target.
    static inline std::vector<StateSnapshot> undoStack;
    static inline std::vector<StateSnapshot> redoStack;
    // Every object whose state undo captures, in registration order. Nothing removes them;
    // destroyed ones are skipped.
    static inline std::vector<RevertableRef> revertables;
    // Set only while a snapshot asked for with the off-grid flag is being captured.
    static inline bool offgridPush = false;

    static void AddRevertable(IRevertable* r);
    static StateSnapshot GetCurrentState();
    static void ApplyState(const StateSnapshot& state);
    static void UndoStackPush(bool _offgridPush);
    static void UndoStackPop();
    static void Undo();
    static void Redo();
    // Reset as the player asks for it: only while the on-screen controls may be used.
    static void ResetButton();
    static void Reset();
    static bool CanUndo() { return !undoStack.empty(); }
    static bool CanRedo() { return !redoStack.empty(); }

    // What a restore does around applying the records. Moving platforms and push blocks take
    // their tiles out of the grid before and put them back after, so no tile is registered at
    // an in-between place; the markers and the overlay are reset at the end. Hooks run in the
    // order they were added; adding under a name again replaces that entry.
    struct RestoreHooks {
        std::function<void()> takeOut;
        std::function<void()> putBack;
        std::function<void()> finish;
    };
    static void SetRestoreHooks(const std::string& name, RestoreHooks hooks);

    // While any guard answers true the player's undo, redo and reset do nothing (a rewind is
    // being previewed, say). Adding under a name again replaces that guard.
    static void SetHistoryGuard(const std::string& name, std::function<bool()> held);
    static bool HistoryHeld();

protected:
    // Runs before any other component of the level exists, and before any tile registers.
    void Awake() override;

private:
    static inline TileGrid grid_;
    static inline std::vector<std::pair<std::string, RestoreHooks>> restoreHooks_;
    static inline std::vector<std::pair<std::string, std::function<bool()>>> historyGuards_;
    static inline GoalHook goalHook_;
    static inline Walker* walker_ = nullptr;
    static inline std::shared_ptr<LifeToken> walkerLife_;
};

} // namespace qv
