#include "world/WinTile.h"

#include "input/InputManager.h"
#include "platform/core/Log.h"
#include "progression/GameOverUI.h"

namespace qv {

float WinTile::OnPlayerEnter() {
    if (GameOverUI* ui = GameOverUI::instance.get()) {
        ui->Win();
    } else {
        Log::Error("WinTile " + name() + " reached, but the level has no GameOverUI", this);
    }
    InputManager::SetMode(InputManager::NO_PLAYER_MOVEMENT);
    // One second on the goal, then movement comes back and collisions are checked.
    return 1.0f;
}

} // namespace qv
