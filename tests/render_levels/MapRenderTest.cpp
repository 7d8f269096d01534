// The whole map in a real window, one screen after another from the first level to the last
// story node: every node is drawn where the map puts it and sits inside the picture in turn,
// the finale's locks stand in front of the finale, and the collectible nodes carry their shard.
// Keep the pictures with QV_RENDER_SHOTS=DIR to look at them. Skips when no display opens.
#include "platform/storage/Preferences.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "progression/Biome.h"
#include "progression/FinaleLock.h"
#include "progression/Level.h"
#include "progression/Map.h"
#include "progression/Menu.h"
#include "progression/ProgressionModule.h"
#include "progression/Savegame.h"
#include "progression/StoryNode.h"
#include "render_levels/LevelWindowFixture.h"

#include <algorithm>
#include <map>

namespace qv {
namespace {

using test::ColourDifference;

class MapRenderTest : public test::LevelWindowTest {
protected:
    MapRenderTest() : LevelWindowTest(1280, 720, "Quillvane map render test") {}

    void SetUp() override {
        LevelWindowTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        ResetProgressionRun();
        Preferences::SetInt("said_hello", 1);
        Savegame::ClearAllData();
    }
    void TearDown() override {
        Savegame::ClearAllData();
        Level::unlockAll = false;
        ResetProgressionRun();
        LevelWindowTest::TearDown();
    }
    // The map on the menu of a level, scrolled so that content x `left` is at the left edge.
    std::shared_ptr<Texture2D> ShotAt(float left, const std::string& file) {
        Transform& content = Map::instance->scrollRectContent->transform();
        const Vec3 p = content.localPosition();
        content.SetLocalPosition(Vec3(-left, p.y, p.z));
        return Frame(file, 2);
    }
};

TEST_F(MapRenderTest, EveryNodeIsDrawnWhereTheMapPutsIt) {
    if (IsSkipped()) {
        return;
    }
    // Every node open, so that each shows its plain disc or diamond and the collectible nodes
    // their shard; the covers are down.
    Level::unlockAll = true;
    ASSERT_TRUE(SceneManager::LoadSceneNow("Tut_1"));
    Step();
    ASSERT_TRUE(Menu::instance && Map::instance);
    Menu::instance->OpenMenu(Menu::Tab::Map);
    Map::instance->ResetMapState();
    Wait(1.5f);

    const float width =
        Map::instance->scrollRectContent->GetComponent<RectTransform>()->sizeDelta.x;
    const float screenWidth = 1280.0f;
    std::vector<std::string> unseen;
    for (const auto& [name, node] : Map::instance->levels.entries()) {
        if (!node->isEvent) {
            unseen.push_back(name);
        }
    }
    int shot = 0;
    // Steps of two thirds of the content units a screen shows, so that each node is well
    // inside one of the pictures.
    const float scale =
        std::max(Map::instance->scrollRectContent->transform().lossyScale().x, 0.01f);
    const float step = screenWidth / scale * 0.6f;
    for (float left = 0; left < width; left += step, ++shot) {
        auto pic = ShotAt(left, "map_" + std::to_string(shot) + ".png");
        ASSERT_TRUE(pic);
        const Color page = ScreenPixel(*pic, Vec3(640, 60, 0)); // under the map, above the back
        for (auto it = unseen.begin(); it != unseen.end();) {
            Level* l = Map::instance->Find(*it);
            const Vec3 at = l->transform().position();
            if (at.x < 80 || at.x > screenWidth - 80) {
                ++it;
                continue;
            }
            // A node is a light disc or diamond: its centre stands out from the page.
            const Color centre = ScreenPixel(*pic, at + Vec3(0, 18, 0));
            EXPECT_GT(ColourDifference(centre, page), 0.25f) << *it << " is not drawn";
            EXPECT_TRUE(at.y > 150 && at.y < 600) << *it << " lies outside the map's band";
            if (l->isCollectible) {
                EXPECT_TRUE(l->collectibles[0]->activeSelf() || l->collectibles[1]->activeSelf() ||
                            l->collectibles[2]->activeSelf())
                    << *it << " shows no shard";
            }
            it = unseen.erase(it);
        }
    }
    EXPECT_TRUE(unseen.empty()) << unseen.size() << " nodes never came into view, the first "
                                << (unseen.empty() ? "" : unseen.front());
}

TEST_F(MapRenderTest, TheFinaleLocksStandInFrontOfTheFinaleAndOpenWithFullGroups) {
    if (IsSkipped()) {
        return;
    }
    ASSERT_TRUE(SceneManager::LoadSceneNow("Tut_1"));
    Step();
    Menu::instance->OpenMenu(Menu::Tab::Map);
    Wait(1.0f);
    Transform* lockAt = Map::instance->transform().Find("Map/Viewport/Content/FinaleLock");
    ASSERT_TRUE(lockAt);
    SceneObject* lockObject = lockAt->gameObject();
    FinaleLock* fl = lockObject->GetComponent<FinaleLock>();
    ASSERT_TRUE(fl);
    ASSERT_EQ(fl->locks.size(), 3u);
    // In front of (to the left of) every finale node.
    for (const auto& [name, node] : Map::instance->levels.entries()) {
        if (node->isFinale) {
            EXPECT_LT(lockObject->transform().position().x, node->transform().position().x) << name;
        }
    }
    // The locks in the middle of the screen.
    Transform& content = Map::instance->scrollRectContent->transform();
    const float scale = std::max(content.lossyScale().x, 0.01f);
    content.SetLocalPosition(content.localPosition() +
                             Vec3((640.0f - lockAt->position().x) / scale, 0, 0));
    auto before = Frame("map_finale_locked.png", 2);
    ASSERT_TRUE(before);
    const Vec3 first = fl->locks[0]->transform().position();
    const Color shut = ScreenPixel(*before, first);
    fl->SetUnlock(0);
    auto after = Frame("map_finale_open.png", 2);
    ASSERT_TRUE(after);
    EXPECT_GT(ColourDifference(ScreenPixel(*after, first), shut), 0.2f)
        << "the open lock looks like the closed one";
    EXPECT_LT(ColourDifference(ScreenPixel(*after, fl->locks[1]->transform().position()),
                               ScreenPixel(*before, fl->locks[1]->transform().position())),
              0.05f)
        << "only the full group's lock opens";
}

// One level of each region, opened by a click on its node as a player opens it: the menu
// closes on the level, which plays as its node's region, in that region's look (the sky at the
// top of the picture differs from every other region's).
TEST_F(MapRenderTest, ALevelOfEachRegionOpensFromItsNodeInItsRegionsLook) {
    if (IsSkipped()) {
        return;
    }
    const char* const levels[] = {"Tut_2",         "Push_1",  "Tele_1",     "Time_2",
                                  "Perspective_1", "Both2_1", "Halloween_1"};
    std::map<std::string, Color> looks;
    Level::unlockAll = true;
    for (const char* level : levels) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(SceneManager::LoadSceneNow("Tut_1"));
        Step();
        Menu::instance->OpenMenu(Menu::Tab::Map);
        Step();
        Level* node = Map::instance->Find(level);
        ASSERT_TRUE(node);
        node->OnClick();
        Wait(1.0f);
        ASSERT_EQ(SceneManager::GetActiveScene().name(), level);
        ASSERT_TRUE(Menu::instance);
        EXPECT_FALSE(Menu::instance->isOpen());
        auto shot = Frame(std::string("region_") + level + ".png", 4);
        ASSERT_TRUE(shot);
        const std::string biome = Biome::Name(Map::instance->Find(level)->biome);
        EXPECT_EQ(Biome::Name(Biome::currentBiome), biome)
            << "the level plays as its node's region";
        // The top rows: sky and scenery, the region's look.
        Color top(0.0f);
        int n = 0;
        for (int x = 0; x < 1280; x += 32) {
            top += ScreenPixel(*shot, Vec3(float(x), 700.0f, 0));
            ++n;
        }
        top = top / float(n);
        for (const auto& [other, look] : looks) {
            EXPECT_GT(ColourDifference(top, look), 0.02f) << biome << " looks like " << other;
        }
        looks[biome] = top;
    }
}

} // namespace
} // namespace qv
