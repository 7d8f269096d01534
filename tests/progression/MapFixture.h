/*
 * Builds a complete menu and map hierarchy from a short list of node descriptions, so a test
 * states just names, requirements and kinds. SetUp sends storage to a temporary directory and
 * resets the static progression state; Build then creates the objects, fills the component fields
 * by hand and activates everything at the end. Tests drive the result through map_ and menu_, look
 * nodes up by name and let animations run with Play. Story unlocks arrive through a static
 * callback and are collected in storyUnlocks_.
 */
#pragma once
// A small map built in code: nodes with their child objects, a line template and container,
// three collectible displays and a menu with its pages, on a fresh save game.
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/Storage.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiComponents.h"
#include "progression/CollectibleDisplay.h"
#include "progression/FillButtoneffect.h"
#include "progression/Level.h"
#include "progression/Map.h"
#include "progression/Menu.h"
#include "progression/ProgressionModule.h"
#include "progression/Savegame.h"
#include "progression/StoryNode.h"
#include "progression/UILineRenderer.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"
#include "tracking/Tracking.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qv::test {

// Filled by position in the tests, so the field order is part of its use: {"S", {"A"}, false,
// false, false, true} is a story node that requires A. A field inserted in the middle would shift
// the meaning of such lists.
struct NodeSpec {
    std::string name;
    // Names of nodes that stand earlier in the same list.
    std::vector<std::string> reqs;
    bool collectible = false;
    bool finale = false;
    bool event = false;
    bool story = false;
    Biome::EBiome biome = Biome::EBiome::TUT;
};

class MapTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TweenManager::Install(engine());
        RegisterUiComponents();
        RegisterProgressionModule();
        Storage::SetDataPathOverride(dir_.path());
        Preferences::Reset();
        ResetProgressionRun();
        Tracking::ResetRun();
        // The callback is static but captures this fixture, so TearDown has to clear it before the
        // fixture is destroyed. It keeps the names in call order and ignores the flag.
        StoryNode::unlockStory = [this](const std::string& n, bool) { storyUnlocks_.push_back(n); };
    }
    void TearDown() override {
        StoryNode::unlockStory = nullptr;
        ResetProgressionRun();
        Preferences::Reset();
        EngineTest::TearDown();
    }

    // Pass false for plain containers; parts whose Image is read or animated later need the
    // default.
    static SceneObject* Ui(const std::string& name, SceneObject* parent, bool withImage = true) {
        RectTransform* rt = RectTransform::Create(name, parent->transform());
        if (withImage) {
            rt->gameObject()->AddComponent<Image>();
        }
        return rt->gameObject();
    }

    // The menu with its pages and tab buttons, then the map with the nodes, in map order.
    Map* Build(const std::vector<NodeSpec>& specs) {
        SceneObject* canvas = scene().CreateObject("Menu");
        canvas->AddComponent<RectTransform>();
        // Stays inactive while the hierarchy is put together, so that no component starts with
        // fields that are still empty.
        canvas->SetActive(false);
        menu_ = canvas->AddComponent<Menu>();
        SceneObject* overlay = Ui("Overlay", canvas, false);
        menu_->menuObject = overlay;
        menu_->backgroundObject = Ui("Background", canvas);
        // The index ties this list to pageFields and bgFields below: 0 is Map and 4 is Halloween
        // in all three, so they must change together.
        const char* pages[] = {"Map", "Story", "Settings", "Credits", "Halloween"};
        Handle<SceneObject>* pageFields[] = {&menu_->map, &menu_->story, &menu_->settings,
                                             &menu_->credits, &menu_->halloween};
        Handle<SceneObject>* bgFields[] = {&menu_->background_Map, &menu_->background_Story,
                                           &menu_->background_Settings, &menu_->background_Credits,
                                           &menu_->background_Halloween};
        for (int i = 0; i < 5; ++i) {
            *bgFields[i] = Ui(std::string("Bg_") + pages[i], menu_->backgroundObject.get());
        }
        Handle<FillButtoneffect>* buttons[] = {&menu_->mapButton, &menu_->storyButton,
                                               &menu_->settingsButton, &menu_->halloweenButton};
        for (int i = 0; i < 4; ++i) {
            // There are four tab buttons for five pages, as Credits has none. Button 3 therefore
            // takes page name 4, giving Tab_Halloween.
            SceneObject* b = Ui(std::string("Tab_") + pages[i == 3 ? 4 : i], overlay);
            auto* fill = b->AddComponent<FillButtoneffect>();
            fill->fillRect = b->GetComponent<Image>();
            fill->detail = Ui("Icon", b);
            *buttons[i] = fill;
        }
        SceneObject* maps = Ui("Maps", overlay, false);
        for (int i = 0; i < 5; ++i) {
            // Map and Halloween are left out here because they are created below Maps instead of
            // directly below the overlay.
            if (i != 0 && i != 4) {
                *pageFields[i] = Ui(pages[i], overlay, false);
            }
        }
        mapPage_ = Ui("Map", maps, false);
        menu_->map = mapPage_;
        menu_->halloween = Ui("Halloween", maps, false);
        // Switched off before Map is added, for the same reason as the canvas: the nodes and lines
        // it works on do not exist yet.
        maps->SetActive(false);
        map_ = maps->AddComponent<Map>();
        SceneObject* content = Ui("Content", mapPage_, false);
        map_->scrollRectContent = content;
        SceneObject* lines = Ui("Lines", content, false);
        map_->linecontainer = {Handle<SceneObject>(lines)};
        SceneObject* lr = Ui("LineTemplate", mapPage_, false);
        lr->SetActive(false);
        auto* line = lr->AddComponent<UILineRenderer>();
        line->thickness = 4;
        map_->lr = line;
        // Three groups of three shards give room for nine collectibles. The index equals the
        // position in collectibleDisplays, and the displays stand apart from the nodes, at y 500
        // instead of 0.
        for (int g = 0; g < 3; ++g) {
            SceneObject* d = Ui("Group" + std::to_string(g), mapPage_, false);
            d->transform().SetLocalPosition(Vec3(1000.0f + 100.0f * g, 500.0f, 0.0f));
            auto* display = d->AddComponent<CollectibleDisplay>();
            display->index = g;
            for (int k = 0; k < 3; ++k) {
                display->shards.push_back(
                    Ui("Shard" + std::to_string(k), d)->GetComponent<Image>());
            }
            display->fullImg = Ui("Full", d);
            map_->collectibleDisplays.push_back(display);
        }
        // Resolves requirement names while the nodes are being made. A name that has not been
        // built yet makes at() throw, and for a repeated name the later node replaces the earlier
        // one in this table.
        std::map<std::string, Level*> made;
        float x = 0.0f;
        for (const NodeSpec& s : specs) {
            SceneObject* o = Ui(s.name, content);
            o->transform().SetLocalPosition(Vec3(x += 150.0f, 0.0f, 0.0f));
            // A StoryNode is handled through its Level base, so the wiring below is shared by both
            // kinds.
            Level* l = s.story ? o->AddComponent<StoryNode>() : o->AddComponent<Level>();
            l->sceneName = s.name;
            l->isCollectible = s.collectible;
            l->isFinale = s.finale;
            l->isEvent = s.event;
            l->biome = s.biome;
            l->current = Ui("Current", o);
            l->hover = Ui("Hover", o);
            l->hover->SetActive(false);
            l->locked = Ui("Locked", o);
            l->solved = Ui("Solved", o);
            // Every node gets these icons, collectible or not, and they start hidden.
            for (int k = 0; k < 3; ++k) {
                SceneObject* c = Ui("Collectible" + std::to_string(k), o);
                c->SetActive(false);
                l->collectibles.push_back(c);
            }
            for (const std::string& r : s.reqs) {
                l->reqs.push_back(made.at(r));
            }
            made[s.name] = l;
        }
        // The canvas goes first so that Menu is up before Map, and the step after both gives them
        // a frame before the test looks at anything.
        canvas->SetActive(true);
        maps->SetActive(true);
        Step();
        return map_;
    }
    // Tests use the result without a null check, so the name must be one that was passed to Build.
    Level* Node(const std::string& name) const { return map_->Find(name); }
    // Seconds of real time, enough for every queued animation.
    void Play(float seconds = 8.0f) { Wait(seconds); }

    TempDir dir_;
    // Null until Build runs, which tests with several rounds use to build only once. The pointers
    // refer to objects of the current scene, so a test that replaces the engine must call Build
    // again.
    Map* map_ = nullptr;
    Menu* menu_ = nullptr;
    SceneObject* mapPage_ = nullptr;
    // The playtest record, for the tests that follow what reaches it.
    Tracking* AddTracking() { return scene().CreateObject("Tracking")->AddComponent<Tracking>(); }
    std::vector<std::string> storyUnlocks_;
};

} // namespace qv::test
