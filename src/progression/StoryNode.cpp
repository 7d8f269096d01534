/*
 * A click on an open node picks a panel name and passes it to the story hook, then shows the story
 * tab. The first click also saves the node as solved and queues a solve step for the map.
 */
#include "progression/StoryNode.h"

#include "platform/reflect/FieldVisitor.h"
#include "platform/storage/Preferences.h"
#include "progression/Achievement.h"
#include "progression/Map.h"
#include "progression/Menu.h"
#include "progression/Savegame.h"

namespace qv {

void StoryNode::Reflect(FieldVisitor& v) {
    Level::Reflect(v);
    QV_FIELD(v, doubleNode);
    QV_FIELD(v, other);
    QV_FIELD(v, unlockName);
    QV_FIELD(v, firstUnlock);
    QV_FIELD(v, secondUnlock);
}

void StoryNode::OnClick() {
    if (isLocked) {
        return;
    }
    if (!doubleNode) {
        unlockName = sceneName;
    } else {
        const bool partnerOpen = other && other->cleared;
        const bool mine = Preferences::GetString(firstUnlock + "unlocked") == name();
        // With nodes A and B, A clicked first finds B uncleared and takes firstUnlock. B then
        // finds A cleared and takes secondUnlock. Clicked again, A is still the name in the
        // preference and keeps firstUnlock.
        unlockName = (!partnerOpen || mine) ? firstUnlock : secondUnlock;
    }
    if (unlockStory) {
        unlockStory(unlockName, true);
    }
    if (Menu::instance) {
        Menu::instance->FocusTab(Menu::Tab::Story);
    }
    if (!cleared) {
        if (doubleNode) {
            Preferences::SetString(unlockName + "unlocked", name());
        }
        Savegame::SetSolved(sceneName, true);
        Map::pendingUnlocks.push_back({sceneName, Map::Unlock::Action::Solve, false});
        cleared = true;
        if (Map::instance) {
            Map::instance->CheckForUnlocks();
        }
    }
    if (Map::instance) {
        if (Map::instance->CheckForBiomeCompletion(biome)) {
            Achievement::UnlockBiome(biome, true);
        }
        if (Map::instance->CheckForTotalCompletion()) {
            Achievement::UnlockTotalCompletion();
        }
    }
}

} // namespace qv
