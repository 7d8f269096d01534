/*
 * Connects progression to the engine: it registers the component types, the "node" script command
 * and four sections of the state dump. The section functions build their values from live state
 * each time they run. They reach the map, menu, story and settings through static instance
 * handles, so each one also has an answer for when that object does not exist. A separate reset
 * clears the state that is held in statics and therefore outlives the scene objects.
 */
#include "progression/ProgressionModule.h"

#include "localization/LocalizationManager.h"
#include "platform/debug/ScriptCommands.h"
#include "platform/debug/StateDump.h"
#include "platform/device/Device.h"
#include "platform/events/ExecuteEvents.h"
#include "platform/input/PointerEvents.h"
#include "platform/reflect/ComponentRegistry.h"
#include "platform/storage/Preferences.h"
#include "progression/Biome.h"
#include "progression/CollectibleDisplay.h"
#include "progression/ControlsPanel.h"
#include "progression/DraggDetector.h"
#include "progression/EventTab.h"
#include "progression/FillButtoneffect.h"
#include "progression/FinaleLock.h"
#include "progression/FirstLevelScript.h"
#include "progression/GameOverUI.h"
#include "progression/Hyperlink.h"
#include "progression/KeyBindingButton.h"
#include "progression/Level.h"
#include "progression/MainMenu.h"
#include "progression/Map.h"
#include "progression/Menu.h"
#include "progression/MenuButton.h"
#include "progression/PerformInteractable.h"
#include "progression/Savegame.h"
#include "progression/Settings.h"
#include "progression/SettingsSlider.h"
#include "progression/SettingsToggle.h"
#include "progression/Skip.h"
#include "progression/Stagename.h"
#include "progression/StoryManager.h"
#include "progression/StoryNode.h"
#include "progression/UILineRenderer.h"
#include "progression/UITab.h"

namespace qv {

namespace {

// These words go into the dump's "pending" list. The return after the switch covers a value
// outside the enum, which a cast could produce.
const char* ActionName(Map::Unlock::Action a) {
    switch (a) {
    case Map::Unlock::Action::Unlock:
        return "Unlock";
    case Map::Unlock::Action::Solve:
        return "Solve";
    case Map::Unlock::Action::Skip:
        return "Skip";
    }
    return "Unlock";
}

// Nodes, collectible count and scroll position need a live map. The queue, the loaded level's name
// and the animation flag are statics of Map, so they are reported without one too.
DumpValue MapSection() {
    DumpValue out = DumpValue::object();
    DumpValue nodes = DumpValue::array();
    if (Map* map = Map::instance.get()) {
        for (const auto& [name, node] : map->levels.entries()) {
            // A level name can stay in the map while its handle is empty; such an entry is left
            // out, because the reads below go through the handle.
            if (!node) {
                continue;
            }
            nodes.push_back({{"scene", name},
                             {"locked", node->isLocked},
                             {"cleared", node->cleared},
                             {"skipped", node->skipped},
                             {"collectible", node->isCollectible},
                             {"biome", Biome::Name(node->biome)}});
        }
        out["collectibles"] = map->GetCollectablesCount();
        // Where the map is scrolled to: the content's x in its scroll view.
        out["scrollX"] =
            map->scrollRectContent ? map->scrollRectContent->transform().localPosition().x : 0.0f;
    } else {
        // Without a map the count is 0 and "nodes" is an empty array, but "scrollX" is absent
        // altogether, so a reader of the dump must not rely on that key.
        out["collectibles"] = 0;
    }
    DumpValue pending = DumpValue::array();
    // Takes the queue as it stands and does not look at the done flag: an event whose animation is
    // already in the sequence is still listed for as long as it remains queued.
    for (const Map::Unlock& u : Map::pendingUnlocks) {
        pending.push_back({{"level", u.levelName}, {"action", ActionName(u.action)}});
    }
    out["nodes"] = std::move(nodes);
    out["pending"] = std::move(pending);
    out["loaded"] = Map::lastloadedlevel;
    out["animating"] = Map::unlockSequence.IsActive();
    return out;
}

// With no menu this reports closed and the Map tab, the same values a new Menu starts with.
DumpValue MenuSection() {
    const Menu* menu = Menu::instance.get();
    return {{"open", menu && menu->isOpen()},
            {"tab", Menu::TabName(menu ? menu->currentTab() : Menu::Tab::Map)}};
}

DumpValue StorySection() {
    DumpValue out = DumpValue::object();
    DumpValue panels = DumpValue::array();
    const StoryManager* story = StoryManager::instance.get();
    if (story) {
        for (const Panel& p : story->panels) {
            // The state goes out as its number, as in the save game: 2 is VISIBLE, 4 is
            // ALTVISIBLE.
            panels.push_back({{"index", p.index}, {"state", static_cast<int>(p.state)}});
        }
    }
    out["panels"] = std::move(panels);
    // ClosestPanel() is asked only when there is at least one panel; otherwise the key is still
    // present, with a default-made DumpValue.
    out["closest"] =
        story && !story->panels.empty() ? DumpValue(story->ClosestPanel().index) : DumpValue();
    out["animating"] = story && story->inAnimation;
    return out;
}

// Every stored setting by its preference key, as the game reads it.
DumpValue SettingsSection() {
    DumpValue out = DumpValue::object();
    // The fallback of 1.0 is what shows when no volume has been stored.
    out["musicVolume"] = Preferences::GetFloat("musicVolume", 1.0f);
    out["effectVolume"] = Preferences::GetFloat("effectVolume", 1.0f);
    out["skipEnabled"] = Settings::GetSkipEnabled();
    out["stageNamesEnabled"] = Settings::GetStageNamesEnabled();
    // The toggles and sliders are found through the page object, so their keys are missing from
    // the dump while no Settings instance exists.
    if (const Settings* page = Settings::instance.get()) {
        for (const SettingsToggle* t :
             page->gameObject()->GetComponentsInChildren<SettingsToggle>(true)) {
            // The label is both the preference key and the dump key, so a control labelled like a
            // key written above replaces that value. The default is passed as 1 or 0, and only a
            // stored 1 reads as on: a stored 2 gives false.
            out[t->label] = Preferences::GetInt(t->label, t->defaultValue ? 1 : 0) == 1;
        }
        for (const SettingsSlider* s :
             page->gameObject()->GetComponentsInChildren<SettingsSlider>(true)) {
            out[s->label] = Preferences::GetFloat(s->label, s->defaultValue);
        }
    }
    out["unlockAll"] = Level::unlockAll;
    out["fullScreen"] = Application::fullScreen();
    // The language the labels speak: the stored choice, or the system's on a fresh installation.
    out["LANGUAGE"] = LocalizationManager::GetCurrentLanguage();
    return out;
}

// "node NAME": a click on the map node of that scene name where it shows on the screen, as
// a player clicks it on the open map page.
bool ClickNode(const std::vector<std::string>& args, std::string& error) {
    if (args.size() != 1) {
        error = "'node' needs the scene name of one map node";
        return false;
    }
    Map* map = Map::instance.get();
    Level* node = map ? map->Find(args[0]) : nullptr;
    if (!node) {
        error = "the map has no node " + args[0];
        return false;
    }
    // Menu::FocusTab deactivates the pages it does not show, so a node can exist in the map and
    // still not be clickable. Checking the whole hierarchy catches a hidden parent as well as a
    // hidden node.
    if (!node->gameObject()->activeInHierarchy()) {
        error = "the map page of " + args[0] + " is not showing";
        return false;
    }
    PointerEventData e;
    const Vec3 at = node->transform().position();
    // Press and release share one position and one target, which describes a click without any
    // movement between the two.
    e.position = e.pressPosition = Vec2(at.x, at.y);
    e.hit = e.pressTarget = node->gameObject();
    ExecuteEvents::ExecuteHierarchy<IPointerClickHandler>(
        node->gameObject(), [&e](IPointerClickHandler& h) { h.OnPointerClick(e); });
    // True means that the click was sent. Whether a handler took it, or a level was loaded, is not
    // checked here.
    return true;
}

} // namespace

// A new progression component needs its line here, and a new dump section or script command is
// added at the end of the list.
void RegisterProgressionModule() {
    auto& r = ComponentRegistry::instance();
    r.Register<Biome>();
    r.Register<Level>();
    r.Register<StoryNode>();
    r.Register<Map>();
    r.Register<CollectibleDisplay>();
    r.Register<FinaleLock>();
    r.Register<StoryManager>();
    r.Register<DraggDetector>();
    r.Register<UILineRenderer>();
    r.Register<Menu>();
    r.Register<UITab>();
    r.Register<FillButtoneffect>();
    r.Register<EventTab>();
    r.Register<Hyperlink>();
    r.Register<PerformInteractable>();
    r.Register<MainMenu>();
    r.Register<UIManager>();
    r.Register<MenuButton>();
    r.Register<FirstLevelScript>();
    r.Register<Skip>();
    r.Register<Settings>();
    r.Register<SettingsToggle>();
    r.Register<SettingsSlider>();
    r.Register<Stagename>();
    r.Register<KeyBindingButton>();
    r.Register<ControlsPanel>();
    RegisterGameOverUI();
    ScriptCommands::Add("node", ClickNode);
    StateDump::AddSection("map", MapSection);
    StateDump::AddSection("menu", MenuSection);
    StateDump::AddSection("story", StorySection);
    StateDump::AddSection("settings", SettingsSection);
}

// Covers static state only and leaves the scene's objects alone. The two flags are set directly,
// next to the classes that have a ResetRun() of their own. Savegame::Reset() drops the loaded
// progress from memory but not the files, so the next query reads them from disk again.
void ResetProgressionRun() {
    Map::ResetRun();
    FirstLevelScript::ResetRun();
    Biome::ResetRun();
    EventTab::ResetRun();
    Level::unlockAll = false;
    Skip::skipEnabled = false;
    Savegame::Reset();
}

} // namespace qv
