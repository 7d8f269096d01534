#include "mechanics/MechanicsModule.h"

#include "input/TileCursor.h"
#include "mechanics/ClippingPlane.h"
#include "mechanics/Movement.h"
#include "mechanics/PerspectiveCamTile.h"
#include "mechanics/Pushblock.h"
#include "mechanics/Pushblock_side.h"
#include "mechanics/Swap.h"
#include "mechanics/TriggerPlate.h"
#include "platform/core/Engine.h"
#include "platform/debug/StateDump.h"
#include "platform/reflect/ComponentRegistry.h"
#include "world/World.h"

namespace qv {

namespace {

DumpValue DumpMechanics() {
    DumpValue platforms = DumpValue::array();
    for (const Movement* m : Movement::all) {
        platforms.push_back(
            {{"name", m->name()}, {"stop", m->state}, {"moving", m->mover.IsActive()}});
    }
    DumpValue plates = DumpValue::array();
    if (const Engine* e = Engine::current()) {
        for (const TriggerPlate* p : e->FindObjectsOfType<TriggerPlate>(true)) {
            plates.push_back({{"name", p->name()},
                              {"alreadyUsed", p->alreadyUsed},
                              {"depressed", p->depressed}});
        }
    }
    DumpValue blocks = DumpValue::array();
    for (const Pushblock* b : Pushblock::all) {
        const GridPos cell = World::GetCoordinates(b->transform().position());
        const Transform* parent = b->transform().parent();
        blocks.push_back(
            {{"name", b->name()},
             {"cell", {cell.x, cell.y, cell.z}},
             {"parent", parent ? DumpValue(parent->gameObject()->name()) : DumpValue(nullptr)}});
    }
    DumpValue perspective = DumpValue::array();
    if (const Engine* e = Engine::current()) {
        for (const PerspectiveCamTile* p : e->FindObjectsOfType<PerspectiveCamTile>(true)) {
            perspective.push_back({{"name", p->name()},
                                   {"activated", p->activated},
                                   {"animating", p->active},
                                   {"cutPending", p->cutPending()}});
        }
    }
    return {{"platforms", platforms},
            {"plates", plates},
            {"pushblocks", blocks},
            {"perspectiveTiles", perspective}};
}

} // namespace

void RegisterMechanicsModule() {
    ComponentRegistry& registry = ComponentRegistry::instance();
    registry.Register<Movement>();
    registry.Register<TriggerPlate>();
    registry.Register<Pushblock>();
    registry.Register<Pushblock_side>();
    registry.Register<ClippingPlane>();
    registry.Register<PerspectiveCamTile>();
    registry.Register<Swap>();
    // Keys and controllers push blocks through the same faces a click takes.
    TileCursor::AddTargetSource("pushblock faces", [](std::vector<TileCursor::Target>& out) {
        for (Pushblock* b : Pushblock::all) {
            for (Pushblock_side* side :
                 b->gameObject()->GetComponentsInChildren<Pushblock_side>()) {
                out.push_back({Handle<SceneObject>(side->gameObject()), Vec3(0.0f)});
            }
        }
    });
    // Platforms first: a block riding a platform is among its tiles, and every tile must be out
    // of the grid before any record moves it.
    World::SetRestoreHooks("platforms", {[] {
                                             for (Movement* m : Movement::all) {
                                                 m->DeRegisterChildTiles();
                                             }
                                         },
                                         [] {
                                             for (Movement* m : Movement::all) {
                                                 m->RegisterChildTiles();
                                             }
                                         },
                                         nullptr});
    World::SetRestoreHooks("pushblocks", {[] {
                                              for (Pushblock* b : Pushblock::all) {
                                                  b->DeRegister();
                                              }
                                          },
                                          [] {
                                              for (Pushblock* b : Pushblock::all) {
                                                  b->RegisterPosition();
                                              }
                                          },
                                          nullptr});
    StateDump::AddSection("mechanics", DumpMechanics);
}

} // namespace qv
