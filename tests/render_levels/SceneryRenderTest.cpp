// One level in each biome's scenery in a real window (under Xvfb with Mesa in CI): every biome
// looks its own, and the tiles, the goal and the figure stand out from whatever scenery lies
// behind them. QV_RENDER_SHOTS names a folder to keep the pictures in, to look at.
#include "app/Modules.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/device/Device.h"
#include "platform/render/Camera.h"
#include "platform/render/Sky.h"
#include "platform/scene/Assets.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/Storage.h"
#include "player/Player.h"
#include "presentation/Screenshotter.h"
#include "render_levels/LevelWindowFixture.h"
#include "world/Tile.h"
#include "world/World.h"

#include <fstream>
#include <map>
#include <sstream>

namespace qv {
namespace {

using test::ColourDifference;

constexpr const char* kLevel = "Scenes/Level Drafts/0_Tutorial/Tut_3.scene";
const char* const kBiomes[] = {"Tut",  "Tele",  "Time",   "Both1",
                               "Push", "Both2", "Finale", "Halloween"};

class SceneryRenderTest : public test::LevelWindowTest {
protected:
    SceneryRenderTest() : LevelWindowTest(960, 540, "Quillvane scenery render test") {}

    // The tutorial level dressed in `biome`'s scenery.
    bool LoadIn(const std::string& biome) {
        std::ifstream in(Assets::Path(kLevel));
        std::stringstream text;
        text << in.rdbuf();
        std::string scene = text.str();
        for (size_t at = 0; (at = scene.find("\"Scenery/Tut", at)) != std::string::npos;) {
            scene.replace(at, 12, "\"Scenery/" + biome);
            at += 9 + biome.size();
        }
        auto loaded = SceneLoader::FromText(engine(), scene, kLevel, "Tut_3");
        if (!loaded) {
            return false;
        }
        engine().SetActiveScene(std::move(loaded));
        return true;
    }

    // What the main camera shows of the scenery alone, or of everything but the scenery on a
    // clear background.
    std::shared_ptr<Texture2D> Part(Camera& cam, bool scenery) {
        auto picture = std::make_shared<Texture2D>(Device::screenWidth(), Device::screenHeight());
        const int mask = cam.cullingMask;
        const CameraClearFlags flags = cam.clearFlags;
        const Color background = cam.backgroundColor;
        cam.cullingMask = scenery ? 1 << Screenshotter::kSceneryLayer
                                  : mask & ~(1 << Screenshotter::kSceneryLayer);
        if (!scenery) {
            cam.clearFlags = CameraClearFlags::SolidColor;
            cam.backgroundColor = Color(0.0f);
        }
        std::string why;
        EXPECT_TRUE(backend_->Capture(cam, *picture, &why)) << why;
        cam.cullingMask = mask;
        cam.clearFlags = flags;
        cam.backgroundColor = background;
        return picture;
    }
    // Draws the loaded level and checks that it reads against its scenery: the scenery stays
    // behind the level, every tile top, the goal and the figure stand out from what lies behind
    // them. Gives the scenery's average colour, the look of its biome.
    Color CheckReadable(const std::string& label) {
        auto shot = Frame("scenery_" + label + ".png", 4);
        Camera* cam = Camera::main();
        EXPECT_TRUE(shot && cam) << label;
        if (!shot || !cam) {
            return Color(0.0f);
        }
        EXPECT_TRUE(RenderSettings::skybox) << label << " has no sky";
        auto behind = Part(*cam, true);
        auto level = Part(*cam, false);

        // Wherever the level draws, the frame shows the level.
        int covered = 0, hidden = 0;
        for (int y = 0; y < level->height(); ++y) {
            for (int x = 0; x < level->width(); ++x) {
                const Color l = level->GetPixel(x, y);
                if (l.a < 0.999f) {
                    continue;
                }
                ++covered;
                if (ColourDifference(l, shot->GetPixel(x, y)) > 0.03f) {
                    ++hidden;
                }
            }
        }
        EXPECT_GT(covered, 1000) << label;
        EXPECT_LT(hidden, covered / 500) << label << ": scenery drawn over the level";

        Tile* goal = nullptr;
        World::grid().ForEach([&](GridPos, Tile* t) {
            const Vec3 p = cam->WorldToScreenPoint(t->transform().position() + Vec3(0, 0.5f, 0));
            const float contrast = ColourDifference(ScreenPixel(*shot, p), ScreenPixel(*behind, p));
            EXPECT_GT(contrast, 0.12f) << label << ": " << t->name() << " fades into the scenery";
            if (t->typeName() == "WinTile") {
                goal = t;
            }
        });
        EXPECT_TRUE(goal) << label;
        if (goal) {
            const Color g =
                WorldPixel(*shot, *cam, goal->transform().position() + Vec3(0, 0.5f, 0));
            EXPECT_GT(g.r - g.b, 0.2f) << label << ": the goal does not read warm";
        }
        EXPECT_TRUE(Player::instance) << label;
        if (Player::instance) {
            const Vec3 body = cam->WorldToScreenPoint(Player::instance->transform().position() +
                                                      Vec3(0, -0.2f, 0));
            EXPECT_GT(ColourDifference(ScreenPixel(*shot, body), ScreenPixel(*behind, body)), 0.1f)
                << label << ": the figure fades into the scenery";
        }

        Color sum(0.0f);
        int n = 0;
        for (int y = 0; y < behind->height(); y += 16) {
            for (int x = 0; x < behind->width(); x += 16) {
                sum += behind->GetPixel(x, y);
                ++n;
            }
        }
        return sum / static_cast<float>(n);
    }
};

TEST_F(SceneryRenderTest, EveryBiomeLooksItsOwnAndKeepsTheLevelReadable) {
    std::map<std::string, Color> looks;
    for (const std::string biome : kBiomes) {
        ASSERT_TRUE(LoadIn(biome)) << biome;
        const Color mean = CheckReadable(biome);
        for (const auto& [other, look] : looks) {
            EXPECT_GT(ColourDifference(mean, look), 0.04f) << biome << " looks like " << other;
        }
        looks[biome] = mean;
    }
}

// Every shipped level that picks a scenery reads against it.
TEST_F(SceneryRenderTest, EveryLevelReadsAgainstItsOwnScenery) {
    int dressed = 0;
    for (const auto& entry : SceneManager::buildList()) {
        const auto text = Assets::ReadText(entry.file);
        ASSERT_TRUE(text) << entry.file;
        if (text->find("\"Scenery/") == std::string::npos) {
            continue;
        }
        ++dressed;
        ASSERT_TRUE(SceneManager::LoadSceneNow(entry.name)) << entry.name;
        CheckReadable(entry.name);
    }
    EXPECT_GE(dressed, 8);
}

// The promotional pictures of the authoring mode, from a real renderer.
TEST_F(SceneryRenderTest, ATransparentPictureHoldsTheLevelAloneAndTheCameraDrawsAsBefore) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Tut_3"));
    Frame("tut3.png", 3);
    Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    const CameraClearFlags flags = cam->clearFlags;
    const Color background = cam->backgroundColor;
    const int mask = cam->cullingMask;
    const std::string path = Storage::DataPath() + "/transparent.png";
    ASSERT_TRUE(Screenshotter::SimpleCaptureScreenshot(cam, 960, 540, path, true));
    auto picture = Texture2D::Load(path);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width(), 960);
    for (const auto& [x, y] : {std::pair{2, 2}, {957, 2}, {2, 537}, {957, 537}, {480, 520}}) {
        EXPECT_FLOAT_EQ(picture->GetPixel(x, y).a, 0.0f) << x << ", " << y;
    }
    World::grid().ForEach([&](GridPos, Tile* t) {
        const Vec3 p = cam->WorldToScreenPoint(t->transform().position() + Vec3(0, 0.5f, 0));
        EXPECT_FLOAT_EQ(ScreenPixel(*picture, p).a, 1.0f) << t->name();
    });
    EXPECT_EQ(cam->clearFlags, flags);
    EXPECT_EQ(cam->backgroundColor, background);
    EXPECT_EQ(cam->cullingMask, mask);
    // The next frame still has its sky.
    auto after = Frame("tut3_after.png", 1);
    EXPECT_FLOAT_EQ(after->GetPixel(2, 537).a, 1.0f);
    EXPECT_GT(ColourDifference(after->GetPixel(2, 537), Color(0, 0, 0, 1)), 0.2f);
}

TEST_F(SceneryRenderTest, SupersizedPicturesHaveTheAskedSizeAndShowTheSameView) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Tut_3"));
    auto frame = Frame("tut3.png", 3);
    Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    const std::string view = Storage::DataPath() + "/view.png";
    ASSERT_TRUE(Screenshotter::SimpleCaptureScreenshot(cam, 640 * 3, 360 * 3, view, false));
    auto big = Texture2D::Load(view);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->width(), 1920);
    EXPECT_EQ(big->height(), 1080);
    EXPECT_FLOAT_EQ(big->GetPixel(3, 3).a, 1.0f); // the camera's own clearing: the sky

    const std::string screen = Storage::DataPath() + "/screen.png";
    ASSERT_TRUE(Screenshotter::CaptureScreen(screen, 2));
    auto doubled = Texture2D::Load(screen);
    ASSERT_TRUE(doubled);
    ASSERT_EQ(doubled->width(), 1920);
    ASSERT_EQ(doubled->height(), 1080);
    // Each tile sits where it sits in the window, at twice the pixels.
    World::grid().ForEach([&](GridPos, Tile* t) {
        const Vec3 p = cam->WorldToScreenPoint(t->transform().position() + Vec3(0, 0.5f, 0));
        const Color small = ScreenPixel(*frame, p);
        const Color large = doubled->GetPixel(static_cast<int>(p.x) * 2, static_cast<int>(p.y) * 2);
        EXPECT_LT(ColourDifference(small, large), 0.06f) << t->name();
    });
    EXPECT_EQ(Device::screenWidth(), 960) << "the screen size is put back";
}

} // namespace
} // namespace qv
