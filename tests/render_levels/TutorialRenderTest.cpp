// Every tutorial level in a real window (under Xvfb with Mesa in CI) at camera step 0: the
// tiles, the figure and the goal must be on screen. QV_RENDER_SHOTS names a folder to keep the
// pictures in, to look at. Skips when no display can be opened.
#include "app/Modules.h"
#include "platform/device/Device.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderResources.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/Storage.h"
#include "player/Player.h"
#include "support/EngineFixture.h"
#include "world/Tile.h"
#include "world/World.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace qv {
namespace {

float Difference(const Color& a, const Color& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

class TutorialRenderTest : public test::EngineTest,
                           public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        EngineTest::SetUp();
        RenderResources::Reset();
        WindowOptions o;
        o.width = 960;
        o.height = 540;
        o.vsync = false;
        o.title = "Quillvane level render test";
        std::string why;
        backend_ = CreateGlRenderBackend(o, &why);
        if (!backend_) {
            GTEST_SKIP() << "no window: " << why;
        }
        RegisterModules();
        InstallSystems(engine());
        ASSERT_TRUE(SceneManager::LoadBuildList());
    }
    void TearDown() override {
        engine_.reset();
        backend_.reset();
        RenderResources::Reset();
        EngineTest::TearDown();
    }
    std::shared_ptr<Texture2D> Shot(const std::string& name) {
        for (int i = 0; i < 3; ++i) {
            Step();
            backend_->RenderFrame();
        }
        const char* keep = std::getenv("QV_RENDER_SHOTS");
        const std::string dir = keep ? keep : Storage::DataPath();
        std::filesystem::create_directories(dir);
        const std::string path = dir + "/" + name + ".png";
        std::string error;
        EXPECT_TRUE(backend_->Screenshot(path, &error)) << error;
        return Texture2D::Load(path);
    }
    Color At(const Texture2D& shot, const Vec3& world) const {
        const Vec3 p = Camera::main()->WorldToScreenPoint(world);
        return shot.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    std::unique_ptr<RenderBackend> backend_;
};

TEST_P(TutorialRenderTest, LevelIsOnScreenAtStepZero) {
    const std::string level = GetParam();
    ASSERT_TRUE(SceneManager::LoadSceneNow(level));
    auto shot = Shot(level);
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
        if (Difference(At(*shot, top), background) > 0.05f) {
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
    EXPECT_GT(Difference(figure, background), 0.1f) << level;
    EXPECT_GT(Difference(figure, floor), 0.08f) << level;
}

INSTANTIATE_TEST_SUITE_P(Tutorial, TutorialRenderTest,
                         ::testing::Values("Tut_1", "Tut_2", "Tut_3", "Tut_4", "Tut_5"));

} // namespace
} // namespace qv
