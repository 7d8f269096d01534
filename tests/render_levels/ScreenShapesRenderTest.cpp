// The first levels on every screen shape in a real window (under Xvfb with Mesa in CI): a phone
// held upright, a laptop, an ultrawide monitor, a square window, and a live resize. The whole
// level and the buttons must be on screen, and no button may sit on another or on a tile.
// QV_RENDER_SHOTS names a folder to keep the pictures in, to look at.
#include "app/Modules.h"
#include "camera/CameraResizer.h"
#include "camera/CameraRotation.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/RectTransform.h"
#include "support/WindowFixture.h"
#include "world/Tile.h"
#include "world/World.h"

#include <SDL.h>
#include <string>
#include <vector>

namespace qv {
namespace {

using test::ColourDifference;

struct Shape {
    int w, h;
    const char* level;
};

std::string ShapeName(const Shape& s) {
    return std::string(s.level) + "_" + std::to_string(s.w) + "x" + std::to_string(s.h);
}

struct Widget {
    std::string name;
    Rect screen;
};

class ScreenShapeTest : public test::WindowTest {
protected:
    ScreenShapeTest(int w, int h) : WindowTest(w, h, "Quillvane screen shape test") {}

    void Load(const std::string& level) {
        RegisterModules();
        InstallSystems(engine());
        ASSERT_TRUE(SceneManager::LoadBuildList());
        ASSERT_TRUE(SceneManager::LoadSceneNow(level));
    }
    static Rect ScreenRect(const std::string& path) {
        SceneObject* o = Engine::current()->activeScene().Find(path);
        EXPECT_TRUE(o) << path;
        auto* rt = o ? o->GetComponent<RectTransform>() : nullptr;
        if (!rt) {
            return {};
        }
        Vec3 c[4];
        rt->GetWorldCorners(c);
        return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    }
    // The on-screen buttons that show at the start of a level.
    static std::vector<Widget> Buttons() {
        std::vector<Widget> out;
        for (const char* path :
             {"UI/HUD/Btn_Undo", "UI/HUD/Btn_Redo", "UI/HUD/Btn_Reset", "UI/HUD/CameraSteps"}) {
            out.push_back({path, ScreenRect(path)});
        }
        return out;
    }
    // The screen points of every tile's eight corners.
    static std::vector<Vec2> TileCorners() {
        std::vector<Vec2> out;
        const Camera* cam = Camera::main();
        World::grid().ForEach([&](GridPos, Tile* t) {
            for (int i = 0; i < 8; ++i) {
                const Vec3 corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f,
                                  (i & 4) ? 0.5f : -0.5f);
                out.push_back(Vec2(cam->WorldToScreenPoint(t->transform().position() + corner)));
            }
        });
        return out;
    }
    // Everything in the picture where it belongs: on screen, apart, and over nothing.
    void ExpectFramed(const Texture2D& shot, const std::string& what) {
        const float w = static_cast<float>(Device::screenWidth());
        const float h = static_cast<float>(Device::screenHeight());
        const Rect screen{0, 0, w, h};
        const std::vector<Vec2> corners = TileCorners();
        ASSERT_FALSE(corners.empty()) << what;
        for (const Vec2& p : corners) {
            EXPECT_TRUE(screen.Contains(p)) << what << ": a tile corner at " << p.x << "," << p.y;
        }
        const std::vector<Widget> buttons = Buttons();
        for (size_t i = 0; i < buttons.size(); ++i) {
            const Rect& r = buttons[i].screen;
            EXPECT_TRUE(screen.Contains(r.min()) && screen.Contains(r.max()))
                << what << ": " << buttons[i].name << " leaves the screen";
            for (size_t j = i + 1; j < buttons.size(); ++j) {
                EXPECT_FALSE(r.Overlaps(buttons[j].screen))
                    << what << ": " << buttons[i].name << " on " << buttons[j].name;
            }
            for (const Vec2& p : corners) {
                EXPECT_FALSE(r.Contains(p)) << what << ": " << buttons[i].name << " covers a tile";
            }
        }
        // The current camera step shows its marker in the accent colour.
        const Rect marker = ScreenRect("UI/HUD/CameraSteps/Step_0/Selected/Dot");
        const Color accent = ScreenPixel(shot, Vec3(marker.center(), 0.0f));
        EXPECT_LT(ColourDifference(accent, Color(0.93f, 0.55f, 0.2f, 1)), 0.08f) << what;
        // The level itself is drawn: the player's floor is not background.
        const Camera* cam = Camera::main();
        int drawn = 0, tiles = 0;
        World::grid().ForEach([&](GridPos, Tile* t) {
            ++tiles;
            const Color c = WorldPixel(shot, *cam, t->transform().position() + Vec3(0, 0.5f, 0));
            drawn += ColourDifference(c, cam->backgroundColor) > 0.05f ? 1 : 0;
        });
        EXPECT_EQ(drawn, tiles) << what;
    }
};

class ScreenShapes : public ScreenShapeTest, public ::testing::WithParamInterface<Shape> {
protected:
    ScreenShapes() : ScreenShapeTest(GetParam().w, GetParam().h) {}
};

TEST_P(ScreenShapes, TheLevelAndItsButtonsFitAndKeepApart) {
    if (IsSkipped()) {
        return;
    }
    const Shape s = GetParam();
    Load(s.level);
    auto shot = Frame(ShapeName(s) + ".png", 3);
    ASSERT_TRUE(shot);
    ASSERT_EQ(Device::screenWidth(), s.w);
    ASSERT_EQ(Device::screenHeight(), s.h);
    ExpectFramed(*shot, ShapeName(s));
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapes,
                         ::testing::Values(Shape{1280, 720, "Tut_1"}, Shape{720, 1280, "Tut_1"},
                                           Shape{2560, 1080, "Tut_1"}, Shape{800, 800, "Tut_1"},
                                           Shape{720, 1280, "Tut_3"}, Shape{2560, 1080, "Tut_4"},
                                           Shape{800, 800, "Tut_5"}),
                         [](const auto& p) { return ShapeName(p.param); });

class Laptop : public ScreenShapeTest {
protected:
    Laptop() : ScreenShapeTest(1280, 720) {}
};

TEST_F(Laptop, AfterAWalkAllButtonsShowApartAndTheWheelZoomsUnderTheMouse) {
    if (IsSkipped()) {
        return;
    }
    Load("Tut_1");
    Frame("laptop_start.png", 2);
    // A walk brings up undo and reset.
    const Tile* goal = World::TryGetTile(GridPos{3, 0, 3});
    ASSERT_TRUE(goal);
    const Vec3 target = goal->transform().position() + Vec3(0, 0.5f, 0);
    const Vec2 onGoal(Camera::main()->WorldToScreenPoint(target));
    Input::InjectMouseMove(onGoal);
    Input::InjectMouseButton(true);
    Frame("laptop_press.png", 1);
    Input::BeginFrame();
    Input::InjectMouseButton(false);
    Frame("laptop_release.png", 1);
    for (int i = 0; i < 30; ++i) {
        Input::BeginFrame();
        Frame("laptop_walk.png", 1);
    }
    auto walked = Frame("laptop_walked.png", 1);
    ASSERT_TRUE(walked);
    ExpectFramed(*walked, "after a walk");

    // Three notches of the wheel over a tile: the tile stays under the mouse, larger.
    const Tile* start = World::TryGetTile(GridPos{0, 0, 0});
    ASSERT_TRUE(start);
    const Vec3 corner = start->transform().position() + Vec3(0.5f, 0.5f, -0.5f);
    const Vec2 mouse(Camera::main()->WorldToScreenPoint(corner));
    const float before = Camera::main()->orthographicSize;
    Input::BeginFrame();
    Input::InjectMouseMove(mouse);
    Input::InjectScroll(3.0f);
    auto zoomed = Frame("laptop_zoomed.png", 1);
    ASSERT_TRUE(zoomed);
    EXPECT_LT(Camera::main()->orthographicSize, before);
    const Vec3 now = Camera::main()->WorldToScreenPoint(corner);
    EXPECT_NEAR(now.x, mouse.x, 0.5f);
    EXPECT_NEAR(now.y, mouse.y, 0.5f);
}

class PhoneWithNotch : public ScreenShapeTest {
protected:
    PhoneWithNotch() : ScreenShapeTest(720, 1280) {}
    void TearDown() override {
        Device::SetSafeAreaInsets(0, 0, 0, 0);
        ScreenShapeTest::TearDown();
    }
};

TEST_F(PhoneWithNotch, TheButtonsKeepToTheSafeArea) {
    if (IsSkipped()) {
        return;
    }
    Device::SetSafeAreaInsets(0, 88, 0, 68);
    Load("Tut_1");
    auto shot = Frame("Tut_1_720x1280_notch.png", 3);
    ASSERT_TRUE(shot);
    const Vec4 a = Device::safeArea();
    const Rect safe{a.x, a.y, a.z, a.w};
    for (const Widget& b : Buttons()) {
        EXPECT_TRUE(safe.Contains(b.screen.min()) && safe.Contains(b.screen.max()))
            << b.name << " reaches under the notch";
    }
    ExpectFramed(*shot, "with a notch");
}

class LiveResize : public ScreenShapeTest {
protected:
    LiveResize() : ScreenShapeTest(1280, 720) {}
};

TEST_F(LiveResize, EveryFrameOfAResizeKeepsTheLevelFramed) {
    if (IsSkipped()) {
        return;
    }
    Load("Tut_1");
    Frame("resize_start.png", 3);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_TRUE(window);
    CameraResizer* resizer = Camera::main()->GetComponent<CameraResizer>();
    ASSERT_TRUE(resizer);
    // From a laptop's shape to a phone's, a step at a time as a dragged window edge goes.
    int w = 1280, h = 720;
    for (int i = 0; i < 12; ++i) {
        w -= 50;
        h += 50;
        SDL_SetWindowSize(window, w, h);
        backend_->PollEvents(); // as the game's loop does first in a frame
        auto shot = Frame("resize_" + std::to_string(i) + ".png", 1);
        ASSERT_TRUE(shot);
        // Whatever size the window has reached, this frame's view fits it.
        EXPECT_FLOAT_EQ(Camera::main()->orthographicSize, resizer->DesiredOrthoSize()) << i;
        EXPECT_EQ(shot->width(), Device::screenWidth());
        for (const Vec2& p : TileCorners()) {
            ASSERT_TRUE((Rect{0, 0, static_cast<float>(Device::screenWidth()),
                              static_cast<float>(Device::screenHeight())})
                            .Contains(p))
                << "frame " << i << " at " << Device::screenWidth() << "x"
                << Device::screenHeight();
        }
    }
    auto shot = Frame("resize_end.png", 5);
    ASSERT_TRUE(shot);
    EXPECT_EQ(Device::screenWidth(), 680);
    EXPECT_EQ(Device::screenHeight(), 1320);
    ExpectFramed(*shot, "after the resize");
}

} // namespace
} // namespace qv
