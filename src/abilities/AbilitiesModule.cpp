/*
 * Connects the abilities to the rest of the game through registries: component types, a guard on
 * the history, a listener for the player's entry onto tiles and a section of the state dump. The
 * three callbacks capture nothing and look up the current anchor through its static handle on each
 * call, so they stay valid when levels come and go and cope with a level that has no anchor.
 */
#include "abilities/AbilitiesModule.h"

#include "abilities/LoseAbilityTile.h"
#include "abilities/PlayerClone.h"
#include "abilities/Portal.h"
#include "abilities/PostProcessing.h"
#include "abilities/SkillInfo.h"
#include "abilities/Teleportanchor.h"
#include "abilities/TimeAnchor.h"
#include "abilities/TimeAnchorEffect.h"
#include "mechanics/Movement.h"
#include "platform/debug/StateDump.h"
#include "platform/reflect/ComponentRegistry.h"
#include "player/Player.h"
#include "world/World.h"

namespace qv {

namespace {

// Without an anchor the result holds only "present": false, so readers must check that field
// before the others.
DumpValue DumpTeleport() {
    DumpValue j = DumpValue::object();
    const Teleportanchor* a = Teleportanchor::instance.get();
    j["present"] = a != nullptr;
    if (!a) {
        return j;
    }
    j["set"] = a->isSet;
    // An anchor that is not set dumps a null cell, so an old position is not mistaken for a live
    // one.
    j["cell"] = a->isSet ? DumpValue::array({a->pos.x, a->pos.y, a->pos.z}) : DumpValue(nullptr);
    j["teleporting"] = a->teleporting();
    j["interactable"] = a->Interactable();
    return j;
}

// Turns a missing record into null, which keeps its place in the list.
DumpValue Cells(const RevertableState* s) {
    return s ? DumpValue(s->Key()) : DumpValue(nullptr);
}

DumpValue DumpTime() {
    DumpValue j = DumpValue::object();
    const TimeAnchor* a = TimeAnchor::instance.get();
    j["present"] = a != nullptr;
    if (!a) {
        return j;
    }
    j["stored"] = a->HasStoredState();
    // The stored records by what they hold: platform stops, block cells, the teleport anchor.
    DumpValue stops = DumpValue::array();
    DumpValue blocks = DumpValue::array();
    const size_t platforms = Movement::all.size();
    for (size_t k = 0; k < a->storedRevStates.size(); ++k) {
        const auto* m = dynamic_cast<const Movement::MovementState*>(a->storedRevStates[k].get());
        // A record counts as a platform stop only if its index is below the number of platforms
        // and it is a movement record. With 3 platforms and 5 movement records, 0 to 2 go to the
        // stops, 3 and 4 to the blocks. A record that fails either test is dumped by its key.
        if (k < platforms && m) {
            stops.push_back(m->state);
        } else {
            blocks.push_back(Cells(a->storedRevStates[k].get()));
        }
    }
    j["platformStops"] = stops;
    j["blocks"] = blocks;
    j["teleportAnchor"] =
        a->teleanchorstate ? DumpValue(a->teleanchorstate->Key()) : DumpValue(nullptr);
    j["previewing"] = a->previewing();
    j["committing"] = a->committing();
    j["interactable"] = a->Interactable();
    // The effect's animation is static, so this can be read without an effect instance.
    j["effectRunning"] = TimeAnchorEffect::anim.IsActive();
    return j;
}

} // namespace

void RegisterAbilitiesModule() {
    ComponentRegistry& registry = ComponentRegistry::instance();
    registry.Register<Teleportanchor>();
    registry.Register<Portal>();
    registry.Register<PlayerClone>();
    registry.Register<TimeAnchor>();
    registry.Register<TimeAnchorEffect>();
    registry.Register<PostProcessing>();
    registry.Register<SkillInfo>();
    registry.Register<LoseAbilityTile>();
    // The player's undo, redo and reset do nothing while a rewind is previewed: the preview's
    // own snapshot is on top of the history until release or drag-off.
    World::SetHistoryGuard("time anchor", [] {
        const TimeAnchor* a = TimeAnchor::instance.get();
        return a && a->previewing();
    });
    Player::SetEntryListener("teleport anchor", [](Tile& tile, bool held) {
        if (Teleportanchor* a = Teleportanchor::instance.get()) {
            a->OnPlayerEntry(tile, held);
        }
    });
    StateDump::AddSection("abilities", [] {
        return DumpValue{{"teleport", DumpTeleport()}, {"time", DumpTime()}};
    });
}

} // namespace qv
