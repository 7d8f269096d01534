// Every tutorial level in a real window (under Xvfb with Mesa in CI) at camera step 0: the
// tiles, the figure and the goal must be on screen. QV_RENDER_SHOTS names a folder to keep the
// pictures in, to look at. Skips when no display can be opened.
#include "app/Modules.h"
#include "platform/device/Device.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneManager.h"
#include "player/Player.h"
#include "render_levels/LevelWindowFixture.h"
#include "support/WindowFixture.h"
#include "world/Tile.h"
#include "world/World.h"

namespace qv {
namespace {

using test::ColourDifference;

class TutorialRenderTest : public test::LevelWindowTest,
                           public ::testing::WithParamInterface<const char*> {
protected:
    TutorialRenderTest() : LevelWindowTest(960, 540, "Quillvane level render test") {}
    Color At(const Texture2D& shot, const Vec3& world) const {
        return WorldPixel(shot, *Camera::main(), world);
    }
};

TEST_P(TutorialRenderTest, LevelIsOnScreenAtStepZero) {
    const std::string level = GetParam();
    ASSERT_TRUE(SceneManager::LoadSceneNow(level));
    auto shot = Frame(level + ".png", 3);
    ASSERT_TRUE(shot);
    Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    const Color background = cam->backgroundColor;

    // Each tile's top face (or whatever stands on it) is drawn, not background, and inside the
    // picture.
    int tiles = 0, drawn = 0;
    Tile* goal = nullptr;
    World::grid().ForEach([&](GridPos, Tile* t) {
        ++tiles;
        const Vec3 top = t->transform().position() + Vec3(0, 0.5f, 0);
        const Vec3 p = cam->WorldToScreenPoint(top);
        EXPECT_TRUE(p.x > 0 && p.y > 0 && p.x < Device::screenWidth() &&
                    p.y < Device::screenHeight())
            << level << ": " << t->name() << " off screen";
        if (ColourDifference(At(*shot, top), background) > 0.05f) {
            ++drawn;
        }
        if (t->typeName() == "WinTile") {
            goal = t;
        }
    });
    ASSERT_GT(tiles, 0) << level;
    EXPECT_EQ(drawn, tiles) << level;

    // The goal reads warm: more red than blue on its top face.
    ASSERT_TRUE(goal) << level;
    const Color g = At(*shot, goal->transform().position() + Vec3(0, 0.5f, 0));
    EXPECT_GT(g.r - g.b, 0.2f) << level;

    // The figure stands out from the tile under it and from the background.
    ASSERT_TRUE(Player::instance);
    const Vec3 body = Player::instance->transform().position() + Vec3(0, -0.2f, 0);
    const Color figure = At(*shot, body);
    const Tile* under = Player::instance->TryGetCurrentTile();
    ASSERT_TRUE(under);
    const Color floor = At(*shot, under->transform().position() + Vec3(0.3f, 0.5f, -0.3f));
    EXPECT_GT(ColourDifference(figure, background), 0.1f) << level;
    EXPECT_GT(ColourDifference(figure, floor), 0.08f) << level;
}

INSTANTIATE_TEST_SUITE_P(Tutorial, TutorialRenderTest,
                         ::testing::Values("Tut_1", "Tut_2", "Tut_3", "Tut_4", "Tut_5"));

} // namespace
} // namespace qv
