/*
 * Connects the world to the debugging tools and the component registry. The dump sections read the
 * grid and the history stacks, while the tap command turns three words into a cell, looks up its
 * tile and sends a made-up click through the same handler interface that pointer events use.
 * RegisterWorldModule has to run before a script looks up the command by name.
 */
#include "world/WorldModule.h"

#include "platform/debug/ScriptCommands.h"
#include "platform/debug/StateDump.h"
#include "platform/events/ExecuteEvents.h"
#include "platform/input/PointerEvents.h"
#include "platform/reflect/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "world/ResetButton.h"
#include "world/Tile.h"
#include "world/World.h"

#include <algorithm>
#include <charconv>
#include <tuple>

namespace qv {

namespace {

// Accepts a word only if all of it is a number: "12a" stops at the a, short of the end, and fails.
// An empty word, a leading plus or a value beyond 32 bits fails too.
bool ParseInt(const std::string& word, std::int32_t& out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Every filled cell in cell order, so dumps of the same level compare equal.
DumpValue DumpGrid() {
    std::vector<std::pair<GridPos, Tile*>> cells;
    World::grid().ForEach([&cells](GridPos cell, Tile* t) { cells.emplace_back(cell, t); });
    // ForEach walks the table by slot, an order that depends on hashes and on how the table was
    // filled.
    std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
        return std::tie(a.first.x, a.first.y, a.first.z) <
               std::tie(b.first.x, b.first.y, b.first.z);
    });
    DumpValue out = DumpValue::array();
    for (const auto& [cell, t] : cells) {
        out.push_back(
            {{"cell", {cell.x, cell.y, cell.z}}, {"name", t->name()}, {"type", t->typeName()}});
    }
    return out;
}

// "tap X Y Z": a click on the tile registered at the cell, delivered the way the pointer
// delivers one, to the first click handler from the tile's object upwards.
bool Tap(const std::vector<std::string>& args, std::string& error) {
    GridPos cell;
    // The count is tested first, so the indexing after it stays in range.
    if (args.size() != 3 || !ParseInt(args[0], cell.x) || !ParseInt(args[1], cell.y) ||
        !ParseInt(args[2], cell.z)) {
        error = "'tap' needs a cell as three whole numbers X Y Z";
        return false;
    }
    Tile* tile = World::TryGetTile(cell);
    if (!tile) {
        error = "no tile registered at " + cell.ToString();
        return false;
    }
    PointerEventData e;
    e.worldPosition = tile->transform().position();
    e.hit = tile->gameObject();
    e.pressTarget = tile->gameObject();
    // Without a main camera the click still goes out, with its screen positions left at their
    // defaults.
    if (const Camera* cam = Camera::main()) {
        const Vec3 screen = cam->WorldToScreenPoint(e.worldPosition);
        // Press and release share one point, so the click shows no movement between them.
        e.position = e.pressPosition = Vec2(screen.x, screen.y);
    }
    const SceneObject* target = ExecuteEvents::ExecuteHierarchy<IPointerClickHandler>(
        tile->gameObject(), [&e](IPointerClickHandler& h) { h.OnPointerClick(e); });
    // No target means no object from the tile upwards handled the click, which the script gets as
    // an error.
    if (!target) {
        error = "the tile at " + cell.ToString() + " takes no clicks";
        return false;
    }
    return true;
}

} // namespace

void RegisterWorldModule() {
    ComponentRegistry::instance().Register<ResetButton>();
    // The stack sizes are read inside the function, so they are those of the moment it runs, not
    // of registration.
    StateDump::AddSection("history", [] {
        return DumpValue{{"undo", World::undoStack.size()}, {"redo", World::redoStack.size()}};
    });
    ComponentRegistry::instance().Register<World>();
    ComponentRegistry::instance().Register<Tile>();
    StateDump::AddSection("grid", DumpGrid);
    ScriptCommands::Add("tap", Tap);
}

} // namespace qv
