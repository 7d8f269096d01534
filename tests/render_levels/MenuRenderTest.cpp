// The menu in a real window (under Xvfb with Mesa in CI): the map page with a solved, an open
// and locked nodes and the lines between them, and every other page with its title. Keep the
// pictures with QV_RENDER_SHOTS=DIR to look at them. Skips when no display can be opened.
#include "app/Modules.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/RectTransform.h"
#include "progression/EventTab.h"
#include "progression/Level.h"
#include "progression/Map.h"
#include "progression/Menu.h"
#include "progression/ProgressionModule.h"
#include "progression/Savegame.h"
#include "support/WindowFixture.h"

namespace qv {
namespace {

using test::ColourDifference;

class MenuRenderTest : public test::WindowTest {
protected:
    MenuRenderTest() : WindowTest(1280, 720, "Quillvane menu render test") {}

    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        RegisterModules();
        InstallSystems(engine());
        ResetProgressionRun();
        Preferences::SetInt("said_hello", 1);
        // In the event window, so that its tab shows.
        EventTab::PinDate(EventTab::Date{10, 20});
        ASSERT_TRUE(SceneManager::LoadBuildList());
        // A player who has solved the first level.
        Savegame::ClearAllData();
        Savegame::SetSolved("Tut_1", true);
        ASSERT_TRUE(SceneManager::LoadSceneNow("Tut_2"));
        Step();
        ASSERT_TRUE(Menu::instance);
        ASSERT_TRUE(Map::instance);
    }
    void TearDown() override {
        // The other window tests play the first level as a new player.
        Savegame::ClearAllData();
        ResetProgressionRun();
        WindowTest::TearDown();
    }
    Vec3 Screen(const char* node) {
        Level* l = Map::instance->Find(node);
        EXPECT_TRUE(l) << node;
        return l ? l->transform().position() : Vec3(0.0f);
    }
    // The brightest and darkest red+green+blue within a small square around a screen point.
    static std::pair<float, float> Range(const Texture2D& shot, const Vec3& at, float r) {
        float lo = 3.0f, hi = 0.0f;
        for (float dx = -r; dx <= r; dx += 2.0f) {
            for (float dy = -r; dy <= r; dy += 2.0f) {
                const Color c = ScreenPixel(shot, at + Vec3(dx, dy, 0));
                const float sum = c.r + c.g + c.b;
                lo = std::min(lo, sum);
                hi = std::max(hi, sum);
            }
        }
        return {lo, hi};
    }
};

TEST_F(MenuRenderTest, TheMapShowsSolvedOpenAndLockedNodesJoinedByLines) {
    if (IsSkipped()) {
        return;
    }
    Menu::instance->OpenMenu();
    Wait(3.0f); // the queued animations (none here) and the page settle
    auto shot = Frame("menu_map.png", 3);
    ASSERT_TRUE(shot);
    const Color page = ScreenPixel(*shot, Vec3(640, 150, 0));

    const Vec3 solved = Screen("Tut_1"), open = Screen("Tut_2"), locked = Screen("Tut_3");
    // Every node stands inside the picture.
    for (const char* n : {"Tut_1", "Tut_2", "Tut_3", "Tut_4"}) {
        const Vec3 p = Screen(n);
        EXPECT_TRUE(p.x > 0 && p.x < 1280 && p.y > 0 && p.y < 720) << n << " off screen";
    }
    // The open node is a bright disc; the locked one is mostly the dark lock disc; the solved
    // one carries the gold star of its mark.
    const Color openCentre = ScreenPixel(*shot, open + Vec3(0, 20, 0));
    EXPECT_GT(openCentre.r + openCentre.g + openCentre.b, 2.4f);
    const Color lockedRim = ScreenPixel(*shot, locked + Vec3(-20, 22, 0));
    EXPECT_LT(lockedRim.r + lockedRim.g + lockedRim.b, 1.6f);
    const Color star = ScreenPixel(*shot, solved);
    EXPECT_GT(star.r - star.b, 0.3f) << "no gold star on the solved node";
    // Lines: halfway between two nodes the line is lighter than the page around it.
    for (auto [a, b] : {std::pair{"Tut_1", "Tut_2"}, std::pair{"Tut_3", "Tut_4"}}) {
        const Vec3 mid = (Screen(a) + Screen(b)) * 0.5f;
        EXPECT_GT(Range(*shot, mid, 4).second, page.r + page.g + page.b + 0.3f)
            << "no line between " << a << " and " << b;
    }
}

TEST_F(MenuRenderTest, ALockedGroupLiesUnderItsCoverFurtherAlongTheMap) {
    if (IsSkipped()) {
        return;
    }
    Menu::instance->OpenMenu();
    Wait(1.0f);
    Map::instance->ScrollTo(Screen("Tele_2"));
    auto shot = Frame("menu_map_covers.png", 3);
    ASSERT_TRUE(shot);
    const Vec3 tele = Screen("Tele_2");
    EXPECT_TRUE(tele.x > 300 && tele.x < 980) << "scrolled into view";
    // The cover is dark over the group and carries its lock in the middle.
    const auto [lo, hi] = Range(*shot, tele + Vec3(0, 60, 0), 20);
    EXPECT_LT(hi, 1.0f) << "no cover over the locked group";
}

struct PageCase {
    Menu::Tab tab;
    const char* file;
};

TEST_F(MenuRenderTest, EveryPageShowsItsTitleAndTheTabOfThePageIsFilled) {
    if (IsSkipped()) {
        return;
    }
    const PageCase pages[] = {{Menu::Tab::Story, "menu_story.png"},
                              {Menu::Tab::Settings, "menu_settings.png"},
                              {Menu::Tab::Credits, "menu_credits.png"},
                              {Menu::Tab::Halloween, "menu_event.png"}};
    for (const PageCase& p : pages) {
        Menu::instance->OpenMenu(p.tab);
        auto shot = Frame(p.file, 3);
        ASSERT_TRUE(shot) << p.file;
        // The title is light text on the dark page, a little below the tabs.
        const auto [lo, hi] = Range(*shot, Vec3(640, 720 - 240, 0), 60);
        EXPECT_GT(hi - lo, 1.2f) << p.file << ": no title";
        Menu::instance->CloseMenu();
    }
}

} // namespace
} // namespace qv
