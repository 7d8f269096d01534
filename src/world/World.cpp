/*
 * Guards who owns a grid cell and moves the level back and forth through its snapshots.
 * Registration goes through the grid's lookup first, so a live tile is not overwritten or erased
 * on behalf of another. UndoStackPush captures the present before a change; undo, redo and reset
 * pick a snapshot and hand it to ApplyState, which runs the hooks around the records. Objects are
 * held beside their life tokens, which are checked before the pointers are used.
 */
#include "world/World.h"

#include "platform/core/Log.h"
#include "tracking/Tracking.h"
#include "world/InputRules.h"
#include "world/Tile.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// Whole numbers beyond the 32-bit range (or NaN, from broken content) would be undefined to
// convert; they saturate instead.
std::int32_t ToInt32(double whole) {
    // Tested first because clamp would let NaN through to the cast.
    if (std::isnan(whole)) {
        return 0;
    }
    return static_cast<std::int32_t>(std::clamp(whole, -2147483648.0, 2147483647.0));
}

// With no rules installed the answer is no, so UndoStackPop then keeps nothing for redo.
bool MayNavigate() {
    const InputRules* rules = InputRules::Installed();
    return rules && rules->MayNavigate();
}

bool MayUseUI() {
    const InputRules* rules = InputRules::Installed();
    return rules && rules->MayUseUI();
}

std::int32_t RoundHalfToEven(double x) {
    const double whole = std::trunc(x);
    const double f = x - whole; // exact; both carry the sign of x
    const auto even = [whole] { return std::fmod(whole, 2.0) == 0.0; };
    if (x >= 0) {
        if (f != 0.5) {
            return ToInt32(std::floor(x + 0.5));
        }
        return ToInt32(even() ? whole : whole + 1);
    }
    if (f != -0.5) {
        return ToInt32(std::ceil(x - 0.5));
    }
    return ToInt32(even() ? whole : whole - 1);
}

} // namespace

// Hooks, guards and the walker are left as they are; only the grid and the history start afresh.
void World::Awake() {
    grid_ = TileGrid();
    undoStack.clear();
    redoStack.clear();
    revertables.clear();
    offgridPush = false;
}

GridPos World::GetCoordinates(const Vec3& pos) {
    return {RoundHalfToEven(pos.x), RoundHalfToEven(pos.y), RoundHalfToEven(pos.z)};
}

Walker* World::walker() {
    return walkerLife_ && walkerLife_->alive ? walker_ : nullptr;
}

// A walker without an engine object is not kept, as there would be no token to tell when it is
// gone.
void World::SetWalker(Walker* w) {
    Object* owner = w ? w->walkerObject() : nullptr;
    walker_ = owner ? w : nullptr;
    walkerLife_ = owner ? owner->lifeToken() : nullptr;
}

void World::GoalReached(Tile& goal) {
    if (goalHook_) {
        goalHook_(goal);
    }
}

// Registering the same tile twice changes nothing. A cell whose tile was destroyed reads as empty,
// so a new tile may take it over.
void World::RegisterTile(Tile* t, GridPos pos) {
    if (!t) {
        return;
    }
    Tile* there = grid_.Find(pos);
    if (!there) {
        grid_.Set(pos, t);
    } else if (there != t) {
        Log::Error("trying to register Tile " + t->name() + " at position " + pos.ToString() +
                       ", but different Tile " + there->name() +
                       " is already registered at the same spot.",
                   t);
    }
}

// Only the tile that holds the cell may empty it; a null `t` on a filled cell ends in the error
// below.
void World::DeRegisterTile(Tile* t, GridPos pos) {
    Tile* there = grid_.Find(pos);
    if (!there) {
        return;
    }
    if (there == t) {
        grid_.Erase(pos);
        return;
    }
    Log::Error("DeRegisterTile called on position " + pos.ToString() + " for tile " +
                   (t ? t->ToString() : std::string("null")) + " but registered tile is " +
                   there->ToString(),
               t ? t->gameObject() : nullptr);
}

void World::AddRevertable(IRevertable* r) {
    Object* owner = r ? r->revertableObject() : nullptr;
    if (!owner) {
        return;
    }
    for (const RevertableRef& ref : revertables) {
        // A new object can reuse the address of a destroyed one, so an equal pointer counts only
        // while its token is alive.
        if (ref.object == r && ref.alive()) {
            return;
        }
    }
    revertables.push_back({r, owner->lifeToken()});
}

StateSnapshot World::GetCurrentState() {
    StateSnapshot s;
    // A revertable whose object was destroyed has nothing left to capture.
    for (const RevertableRef& ref : revertables) {
        if (ref.alive()) {
            s.Add(ref.object, ref.object->GetRevertableState());
        }
    }
    return s;
}

void World::SetRestoreHooks(const std::string& name, RestoreHooks hooks) {
    // Replacing in place keeps the entry's position, and with it the order in which hooks run.
    for (auto& [n, h] : restoreHooks_) {
        if (n == name) {
            h = std::move(hooks);
            return;
        }
    }
    restoreHooks_.emplace_back(name, std::move(hooks));
}

void World::SetHistoryGuard(const std::string& name, std::function<bool()> held) {
    for (auto& [n, g] : historyGuards_) {
        if (n == name) {
            g = std::move(held);
            return;
        }
    }
    historyGuards_.emplace_back(name, std::move(held));
}

bool World::HistoryHeld() {
    return std::any_of(historyGuards_.begin(), historyGuards_.end(),
                       [](const auto& g) { return g.second && g.second(); });
}

void World::ApplyState(const StateSnapshot& state) {
    // Copies: a hook or a record may change the lists while they are walked.
    const auto hooks = restoreHooks_;
    // Each phase finishes for all hooks before the next begins: every takeOut precedes the first
    // record, and every putBack precedes the first finish.
    for (const auto& [name, h] : hooks) {
        if (h.takeOut) {
            h.takeOut();
        }
    }
    for (const StateSnapshot::Entry& e : state.entries()) {
        if (e.token && e.token->alive && e.state) {
            e.state->Apply(*e.object);
        }
    }
    for (const auto& [name, h] : hooks) {
        if (h.putBack) {
            h.putBack();
        }
    }
    for (const auto& [name, h] : hooks) {
        if (h.finish) {
            h.finish();
        }
    }
    if (InputRules* rules = InputRules::Installed()) {
        rules->Restored();
    }
}

void World::UndoStackPush(bool _offgridPush) {
    offgridPush = _offgridPush;
    undoStack.push_back(GetCurrentState());
    offgridPush = false;
    if (Tracking::instance) {
        Tracking::instance->IncreaseStepCounter();
    }
    // A new step starts another future, so the states undone earlier no longer follow from it.
    redoStack.clear();
}

void World::UndoStackPop() {
    if (undoStack.empty()) {
        Log::Error("Undo called on empty undo stack.");
        return;
    }
    // Taken off before the present is captured. With undo [A, B] and present C, this leaves undo
    // [A] and redo [C] and applies B; Redo then gives undo [A, B] and applies C.
    StateSnapshot s = std::move(undoStack.back());
    undoStack.pop_back();
    // While a tile holds the player, a step or fall runs, or a preview pops, the present is not
    // a place to come back to.
    if (MayNavigate()) {
        redoStack.push_back(GetCurrentState());
    }
    ApplyState(s);
}

// The permission and guard checks sit here, not in UndoStackPop, so code calling that directly
// bypasses both.
void World::Undo() {
    if (MayUseUI() && !HistoryHeld()) {
        UndoStackPop();
    }
}

void World::Redo() {
    if (redoStack.empty()) {
        Log::Error("Redo called on empty redo stack.");
        return;
    }
    if (!MayUseUI() || HistoryHeld()) {
        return;
    }
    StateSnapshot s = std::move(redoStack.back());
    redoStack.pop_back();
    // Pushed directly, since UndoStackPush would count a step and clear the remaining redo
    // entries.
    undoStack.push_back(GetCurrentState());
    ApplyState(s);
}

void World::ResetButton() {
    if (MayUseUI() && !HistoryHeld()) {
        Reset();
    }
}

void World::Reset() {
    if (undoStack.empty()) {
        Log::Error("Reset called on empty undo stack.");
        return;
    }
    // A dead player's state is not worth coming back to.
    const Walker* w = walker();
    const bool dead = w && w->IsDead();
    // Pushing the present makes the reset itself undoable. It goes on the back, so the front stays
    // the reset target; no walker counts as not dead.
    if (!dead) {
        UndoStackPush(false);
    }
    // A copy, so the snapshot stays valid if a hook changes the stack during the restore.
    const StateSnapshot first = undoStack.front();
    ApplyState(first);
}

} // namespace qv
