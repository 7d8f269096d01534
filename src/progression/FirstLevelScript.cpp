#include "progression/FirstLevelScript.h"

#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/storage/Preferences.h"
#include "progression/Level.h"
#include "progression/Map.h"
#include "progression/Menu.h"
#include "progression/Savegame.h"

namespace qv {

void FirstLevelScript::Start() {
    Map* map = Map::instance.get();
    if (map) {
        map->CheckForAchievements();
    }
    Map::lastloadedlevel = kFirstLevel;
    Map::ReportLevel(kFirstLevel);
    if (map) {
        map->ResetMapState();
    }
    // Only the first time in a run, for new and returning players alike: a new player who
    // solves the first level and plays it again stays in the level.
    if (!started) {
        started = true;
        if (Savegame::IsSolved(kFirstLevel) && Menu::instance && map) {
            Menu::instance->OpenMenu();
            map->ResetMapState();
            Menu::instance->FocusTab(Menu::Tab::Map);
            for (const auto& [name, node] : map->levels.entries()) {
                if (node && !node->cleared) {
                    Log::Info("assuming " + name + " is the first uncleared level");
                    map->ScrollTo(node->transform().position());
                    break;
                }
            }
        }
    }
    if (!Device::isEditor() && Preferences::GetInt("said_hello", 0) == 0) {
        Preferences::SetInt("said_hello", 1);
        Log::Error("hello");
    }
}

} // namespace qv
