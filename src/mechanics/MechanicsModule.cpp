/*
 * Connects the moving parts of a level to the program's shared services. RegisterMechanicsModule
 * does the joining: it registers the component types, offers push-block faces to the tile cursor,
 * installs restore hooks for platforms and blocks, and adds a state dump section and a script
 * command. The helpers before it do the work of the dump and the command, finding live objects
 * through static lists, the engine or the world grid.
 */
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
#include "platform/debug/ScriptCommands.h"
#include "platform/debug/StateDump.h"
#include "platform/events/ExecuteEvents.h"
#include "platform/input/PointerEvents.h"
#include "platform/reflect/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "world/World.h"

#include <charconv>
#include <cstdlib>

namespace qv {

namespace {

// Platforms and blocks come from their own static lists, while plates and perspective tiles are
// searched through the engine, so those two stay empty arrays when no engine is current.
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
        // A block without a parent gets an explicit null, so the "parent" key is present in every
        // entry.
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

// True only if the whole word is a number that fits: "-1" gives -1, while "2x", "+1" and an empty
// word are refused. "2x" still writes 2 to out before the end check fails, so use out only after
// true.
bool ParseInt(const std::string& word, std::int32_t& out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// "push X Y Z DX DY DZ": a click on the face of the block at the cell that lies opposite the
// push, delivered the way the pointer delivers one.
bool Push(const std::vector<std::string>& args, std::string& error) {
    GridPos cell;
    GridPos direction;
    // The count is tested first because the reads of args[0] to args[5] rely on it. The absolute
    // values must add up to 1: (0, 0, -1) passes, while (1, 1, 0) gives 2 and (0, 0, 0) gives 0.
    if (args.size() != 6 || !ParseInt(args[0], cell.x) || !ParseInt(args[1], cell.y) ||
        !ParseInt(args[2], cell.z) || !ParseInt(args[3], direction.x) ||
        !ParseInt(args[4], direction.y) || !ParseInt(args[5], direction.z) ||
        std::abs(direction.x) + std::abs(direction.y) + std::abs(direction.z) != 1) {
        error = "'push' needs a cell X Y Z and a direction DX DY DZ along one axis";
        return false;
    }
    // A null tile and a tile of another type both give null here and end in the same message.
    auto* block = dynamic_cast<Pushblock*>(World::TryGetTile(cell));
    if (!block) {
        error = "no push block registered at " + cell.ToString();
        return false;
    }
    // To push along (1, 0, 0), the face to click is the one whose normal is (-1, 0, 0).
    const GridPos facing{-direction.x, -direction.y, -direction.z};
    for (Pushblock_side* side : block->gameObject()->GetComponentsInChildren<Pushblock_side>()) {
        // GetCoordinates turns the float normal into whole numbers, so it can be compared exactly
        // with facing.
        if (World::GetCoordinates(side->Normal()) != facing) {
            continue;
        }
        PointerEventData e;
        e.worldPosition = side->transform().position();
        e.hit = side->gameObject();
        e.pressTarget = side->gameObject();
        // Without a main camera the screen positions keep their defaults; the world position and
        // the hit object are set either way.
        if (const Camera* cam = Camera::main()) {
            const Vec3 screen = cam->WorldToScreenPoint(e.worldPosition);
            e.position = e.pressPosition = Vec2(screen.x, screen.y);
        }
        ExecuteEvents::ExecuteHierarchy<IPointerClickHandler>(
            side->gameObject(), [&e](IPointerClickHandler& h) { h.OnPointerClick(e); });
        // True means that a matching face was found and the click sent, not that the block moved:
        // the result of the dispatch is not examined.
        return true;
    }
    error = "the block at " + cell.ToString() + " has no face to push it that way";
    return false;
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
        // The list is read each time the source is called, so the targets are the blocks that
        // exist then, not those present at registration.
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
    // Blocks get the same pair of steps: all are taken out of the grid first, then entered again
    // in a separate pass.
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
    ScriptCommands::Add("push", Push);
}

} // namespace qv
