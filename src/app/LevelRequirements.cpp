/*
 * Checks a loaded scene for the objects a level cannot do without and for tiles that share a cell.
 * Check collects all the faults it finds instead of stopping at the first, and an empty list means
 * the scene passes. Install hands Check to SceneManager, so it has to run before the scenes it
 * should cover are loaded.
 */
#include "app/LevelRequirements.h"

#include "camera/CameraRotation.h"
#include "input/InputManager.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/SceneManager.h"
#include "player/Player.h"
#include "world/Stairs.h"
#include "world/WinTile.h"
#include "world/World.h"

#include <unordered_map>

namespace qv {

std::vector<std::string> LevelRequirements::Check(const Scene& scene, const std::string& file) {
    std::vector<std::string> faults;
    const std::string where = "scene file '" + file + "': ";
    auto need = [&](bool present, const char* what) {
        if (!present) {
            faults.push_back(where + "a level needs " + what + "; none found");
        }
    };
    need(scene.FindObjectOfType<World>(true), "the level systems (a World)");
    need(scene.FindObjectOfType<InputManager>(true), "the level systems (an InputManager)");
    need(scene.FindObjectOfType<CameraRotation>(true), "a camera rig (a CameraRotation)");
    need(scene.FindObjectOfType<Player>(true), "a player (a Player)");
    need(scene.FindObjectOfType<WinTile>(true), "a goal (a WinTile)");

    // The cells tiles take on their first frame; only tiles that will run count.
    std::unordered_map<GridPos, const Tile*, GridPosHash> cells;
    auto take = [&](const Tile* t, const GridPos& cell) {
        // The first tile keeps the cell, so three tiles in one cell give two messages, both naming
        // the first. A tile meeting itself is no fault.
        auto [it, added] = cells.emplace(cell, t);
        if (!added && it->second != t) {
            faults.push_back(where + "objects '" + it->second->gameObject()->path() + "' and '" +
                             t->gameObject()->path() + "' both fill cell " + cell.ToString());
        }
    };
    for (const Tile* t : scene.FindObjectsOfType<Tile>()) {
        const Transform& tr = t->transform();
        take(t, World::GetCoordinates(tr.position()));
        // Stairs also fill the cell one unit against their own up direction: an upright one at y =
        // 3 claims the cell of the point at y = 2 too.
        if (dynamic_cast<const Stairs*>(t)) {
            take(t, World::GetCoordinates(tr.position() - tr.up()));
        }
    }
    return faults;
}

void LevelRequirements::Install() {
    SceneManager::SetSceneCheck(&LevelRequirements::Check);
}

} // namespace qv
