// A player's hands on the first tutorial level, headless: short camera drags that start on a
// tile, and a pinch that ends one finger at a time. Neither may walk or turn the view by itself.
#include "app/Modules.h"
#include "camera/CameraResizer.h"
#include "camera/CameraRotation.h"
#include "input/InputManager.h"
#include "platform/debug/DumpJson.h"
#include "platform/debug/StateDump.h"
#include "platform/device/Device.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneManager.h"
#include "player/Player.h"
#include "support/EngineFixture.h"
#include "world/Tile.h"
#include "world/World.h"

#include <functional>
#include <gtest/gtest.h>

namespace qv {
namespace {

class ScreenInputScenario : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A small window: a turn starts after 2 % of 400 pixels, before the drag threshold.
        Device::SetScreen(800, 400, 96.0f);
        InputManager::blockedUntil = 0.0f;
        RegisterModules();
        InstallSystems(engine());
        ASSERT_TRUE(SceneManager::LoadBuildList());
        ASSERT_TRUE(SceneManager::LoadSceneNow("Tut_1"));
        Wait(0.2f);
        ASSERT_TRUE(Player::instance);
        start_ = Cell();
    }
    void TearDown() override {
        Device::SetMobile(false);
        EngineTest::TearDown();
    }
    // One frame as the game's loop runs it: input rolls over, then this frame's events.
    void Frame(const std::function<void()>& inject = {}) {
        Input::BeginFrame();
        if (inject) {
            inject();
        }
        Step();
    }
    void Wait(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.999f); ++i) {
            Frame();
        }
    }
    nlohmann::json Cell() const { return ToJson(StateDump::Build())["player"]["cell"]; }
    // The screen point of the top of a tile next to the player, one the player could walk to.
    Vec2 NeighbourOnScreen() const {
        const Tile* here = Player::instance->TryGetCurrentTile();
        EXPECT_TRUE(here);
        Tile* best = nullptr;
        World::grid().ForEach([&](GridPos p, Tile* t) {
            const GridPos d = p - here->pos;
            if (!best && t != here && std::abs(d.x) + std::abs(d.z) == 1 && d.y == 0) {
                best = t;
            }
        });
        EXPECT_TRUE(best);
        const Vec3 top = best->transform().position() + Vec3(0, 0.5f, 0);
        return Vec2(Camera::main()->WorldToScreenPoint(top));
    }
    float Yaw() const { return CameraRotation::instance->transform().localEulerAngles().y; }

    nlohmann::json start_;
};

TEST_F(ScreenInputScenario, AShortCameraDragFromATileNeverWalks) {
    // The same tap first: it walks, so the drags below start where a tap would count.
    const Vec2 tile = NeighbourOnScreen();
    struct Case {
        const char* what;
        bool touch;
        float pixels;
    };
    const Case cases[] = {
        {"a 9 pixel mouse drag (a turn below the drag threshold)", false, 9},
        {"a 20 pixel mouse drag", false, 20},
        {"a 40 pixel mouse drag", false, 40},
        {"a 20 pixel touch drag", true, 20},
        {"a 40 pixel touch drag", true, 40},
    };
    for (const Case& c : cases) {
        Device::SetMobile(c.touch);
        const int frames = 12;
        const auto at = [&](int i) { return tile + Vec2(c.pixels * i / frames, 0.0f); };
        if (c.touch) {
            Frame([&] { Input::InjectTouch(0, TouchPhase::Began, tile); });
            for (int i = 1; i <= frames; ++i) {
                Frame([&] { Input::InjectTouch(0, TouchPhase::Moved, at(i)); });
            }
            Frame([&] { Input::InjectTouch(0, TouchPhase::Ended, at(frames)); });
        } else {
            Frame([&] {
                Input::InjectMouseMove(tile);
                Input::InjectMouseButton(true);
            });
            for (int i = 1; i <= frames; ++i) {
                Frame([&] { Input::InjectMouseMove(at(i)); });
            }
            Frame([] { Input::InjectMouseButton(false); });
        }
        Wait(1.5f); // the snap back, and any walk there would have been
        const auto dump = ToJson(StateDump::Build());
        EXPECT_EQ(dump["player"]["cell"], start_) << c.what;
        EXPECT_EQ(dump["history"]["undo"], 0) << c.what;
        EXPECT_EQ(dump["camera"]["step"], 0) << c.what;
    }

    // A tap on the same spot still walks.
    Frame([&] {
        Input::InjectMouseMove(tile);
        Input::InjectMouseButton(true);
    });
    Frame([] { Input::InjectMouseButton(false); });
    Wait(1.5f);
    EXPECT_NE(Cell(), start_);
    EXPECT_EQ(ToJson(StateDump::Build())["history"]["undo"], 1);
}

TEST_F(ScreenInputScenario, LiftingOneFingerAfterAPinchNeitherTurnsNorWalks) {
    Device::SetMobile(true);
    const Vec2 tile = NeighbourOnScreen();
    const Vec2 other = tile + Vec2(260, 40);
    Frame([&] { Input::InjectTouch(0, TouchPhase::Began, tile); });
    Frame([&] { Input::InjectTouch(1, TouchPhase::Began, other); });
    // Spread over a few frames.
    for (int i = 1; i <= 6; ++i) {
        Frame([&] {
            Input::InjectTouch(0, TouchPhase::Moved, tile - Vec2(20.0f * i, 0));
            Input::InjectTouch(1, TouchPhase::Moved, other + Vec2(20.0f * i, 0));
        });
    }
    const auto zoom = ToJson(StateDump::Build())["camera"]["zoom"];
    EXPECT_LT(zoom["size"].get<float>(), zoom["fullSize"].get<float>());

    // The second finger lifts; the first goes on moving.
    Frame([&] { Input::InjectTouch(1, TouchPhase::Ended, other + Vec2(120, 0)); });
    EXPECT_TRUE(InputManager::IsBlocked());
    const Vec2 left = tile - Vec2(120, 0);
    for (int i = 1; i <= 24; ++i) { // 0.4 s
        Frame([&] { Input::InjectTouch(0, TouchPhase::Moved, left + Vec2(5.0f * i, 0)); });
        ASSERT_NEAR(Yaw(), 0.0f, 1e-3f) << "frame " << i << " after the lift";
        ASSERT_FALSE(CameraRotation::instance->rotating);
    }
    Wait(0.2f); // the block ends with the finger resting: still no turn
    EXPECT_FALSE(InputManager::IsBlocked());
    EXPECT_NEAR(Yaw(), 0.0f, 1e-3f);
    EXPECT_FALSE(CameraRotation::instance->rotating);
    Frame([&] { Input::InjectTouch(0, TouchPhase::Ended, Input::GetTouch(0).position); });
    Wait(2.5f); // the view glides back
    const auto dump = ToJson(StateDump::Build());
    EXPECT_EQ(dump["player"]["cell"], start_);
    EXPECT_EQ(dump["history"]["undo"], 0);
    EXPECT_EQ(dump["camera"]["step"], 0);
    EXPECT_FLOAT_EQ(dump["camera"]["zoom"]["size"].get<float>(),
                    dump["camera"]["zoom"]["fullSize"].get<float>());
}

} // namespace
} // namespace qv
