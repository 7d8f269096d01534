#include "world/WinTile.h"

#include "world/World.h"

namespace qv {

float WinTile::OnPlayerEnter() {
    World::GoalReached(*this);
    // One second on the goal, then movement comes back and collisions are checked.
    return 1.0f;
}

} // namespace qv
