#include "input/WorldInputRules.h"

#include "input/HoverIndicator.h"
#include "input/InputManager.h"
#include "input/TargetIndicator.h"
#include "platform/core/Handle.h"
#include "platform/input/Input.h"
#include "world/Tile.h"
#include "world/World.h"

namespace qv {

bool WorldInputRules::MayNavigate() const {
    return InputManager::MayNavigate();
}

bool WorldInputRules::MayUseUI() const {
    return InputManager::MayUseUI();
}

void WorldInputRules::Restored() {
    // Undo works from the open menu (it keeps the UI bit); the menu must stay in force.
    InputManager::SetModeBelowMenu(InputManager::FULL_INTERACTION);
}

void WorldInputRules::TileTapped(Tile& tile, const Vec3& point, const Vec3& normal) {
    // A second finger on the screen is a zoom, not a tap.
    if (!InputManager::MayNavigate() || Input::touchCount() > 1) {
        return;
    }
    Handle<Tile> self(&tile);
    TargetIndicator::PerformOrRun(point, normal, [self] {
        if (Walker* w = World::walker(); self && w) {
            w->WalkTo(self.get());
        }
    });
}

void WorldInputRules::TileHovered(const Vec3& point, const Vec3& normal) {
    // No input-mode test here: the marker makes its own.
    HoverIndicator::ShowIfAny(point, normal);
}

void WorldInputRules::TileLeft() {
    HoverIndicator::HideIfAny();
}

void WorldInputRules::Install() {
    static WorldInputRules rules;
    InputRules::Install(&rules);
}

} // namespace qv
