#include "abilities/AbilitiesModule.h"

#include "abilities/PlayerClone.h"
#include "abilities/Portal.h"
#include "abilities/Teleportanchor.h"
#include "platform/debug/StateDump.h"
#include "platform/reflect/ComponentRegistry.h"
#include "player/Player.h"

namespace qv {

namespace {

DumpValue DumpTeleport() {
    DumpValue j = DumpValue::object();
    const Teleportanchor* a = Teleportanchor::instance.get();
    j["present"] = a != nullptr;
    if (!a) {
        return j;
    }
    j["set"] = a->isSet;
    j["cell"] = a->isSet ? DumpValue::array({a->pos.x, a->pos.y, a->pos.z}) : DumpValue(nullptr);
    j["teleporting"] = a->teleporting();
    j["interactable"] = a->Interactable();
    return j;
}

} // namespace

void RegisterAbilitiesModule() {
    ComponentRegistry& registry = ComponentRegistry::instance();
    registry.Register<Teleportanchor>();
    registry.Register<Portal>();
    registry.Register<PlayerClone>();
    Player::SetEntryListener("teleport anchor", [](Tile& tile, bool held) {
        if (Teleportanchor* a = Teleportanchor::instance.get()) {
            a->OnPlayerEntry(tile, held);
        }
    });
    StateDump::AddSection("abilities", [] { return DumpValue{{"teleport", DumpTeleport()}}; });
}

} // namespace qv
