// The cursor for keys and controllers on a cross of tiles (tests/scenario/scenes/Cross.scene):
// which tile a direction picks at two camera steps, walks and hiding when the pointer is used.
#include "camera/CameraRotation.h"
#include "input/KeyBindings.h"
#include "input/TileCursor.h"
#include "scenario/SceneScenario.h"
#include "world/World.h"

#include <algorithm>

namespace qv {
namespace {

class TileCursorScenario : public test::SceneScenario {
protected:
    void SetUp() override {
        SceneScenario::SetUp();
        Load("Cross");
        cursor_ = TileCursor::instance.get();
        ASSERT_TRUE(cursor_);
    }
    void TearDown() override {
        KeyBindings::Reset();
        SceneScenario::TearDown();
    }
    std::string Target() const {
        return cursor_->target() ? cursor_->target()->name() : std::string("none");
    }
    // Puts the cursor on a tile by name, stepping towards it from wherever it starts.
    void PutOn(const std::string& name) {
        cursor_->Show();
        for (int i = 0; i < 8 && Target() != name; ++i) {
            Vec2 here(0.0f), there(0.0f);
            for (auto& [t, p] : cursor_->VisibleTargets()) {
                if (t.object.get() == cursor_->target()) {
                    here = p;
                }
                if (t.object->name() == name) {
                    there = p;
                }
            }
            cursor_->Move(there - here);
        }
        ASSERT_EQ(Target(), name);
    }
    // Frames as the runner makes them: this frame's input starts afresh, then the frame runs.
    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Step();
            Input::BeginFrame();
        }
    }
    void Hold(float seconds) { Tick(static_cast<int>(seconds / kStep + 0.999f)); }
    void Button(GamepadButton b) {
        Input::InjectButton(b, true);
        Tick();
        Input::InjectButton(b, false);
        Tick();
    }
    void KeyPress(Key k) {
        Input::InjectKey(k, true);
        Tick();
        Input::InjectKey(k, false);
        Tick();
    }
    TileCursor* cursor_ = nullptr;
};

// The four neighbours of the centre lie on the screen's diagonals in an isometric view.
struct DirectionCase {
    int cameraStep;
    Vec2 direction;
    const char* expected;
};

TEST_F(TileCursorScenario, TheStickPicksTheNearestTileInItsDirection) {
    const DirectionCase cases[] = {
        {0, {0.87f, 0.5f}, "PlusX"},
        {0, {0.87f, -0.5f}, "MinusZ"},
        {0, {-0.87f, -0.5f}, "MinusX"},
        {0, {-0.87f, 0.5f}, "PlusZ"},
        // A quarter turn later the same directions pick the next tile round.
        {1, {0.87f, 0.5f}, "MinusZ"},
        {1, {0.87f, -0.5f}, "MinusX"},
        {1, {-0.87f, -0.5f}, "PlusZ"},
        {1, {-0.87f, 0.5f}, "PlusX"},
    };
    for (const DirectionCase& c : cases) {
        if (CameraRotation::instance->currentRotation != c.cameraStep) {
            CameraRotation::instance->SetRotation(c.cameraStep);
            Hold(1.5f);
        }
        PutOn("Centre");
        Input::InjectStick(c.direction);
        Tick();
        Input::InjectStick(Vec2(0.0f));
        Tick();
        EXPECT_EQ(Target(), c.expected)
            << "step " << c.cameraStep << " direction " << c.direction.x << "," << c.direction.y;
    }
}

TEST_F(TileCursorScenario, AHeldStickRepeatsAfterTheDelay) {
    PutOn("Centre");
    Input::InjectStick({0.87f, 0.5f});
    Tick();
    EXPECT_EQ(Target(), "PlusX");
    Hold(0.2f);
    EXPECT_EQ(Target(), "PlusX");
    Hold(0.3f);
    EXPECT_EQ(Target(), "FarPlusX");
    Input::InjectStick(Vec2(0.0f));
}

TEST_F(TileCursorScenario, ConfirmWalksThereAndThePointerHidesTheCursor) {
    // The d-pad shows the cursor, A walks to its tile.
    Button(GamepadButton::DPadDown);
    ASSERT_TRUE(cursor_->shown());
    PutOn("PlusX");
    Button(GamepadButton::A);
    Settle();
    EXPECT_EQ(Dump()["player"]["cell"], nlohmann::json::array({1, 0, 0}));
    EXPECT_TRUE(cursor_->shown());

    Input::InjectMouseMove(Vec2(10.0f, 10.0f));
    Tick();
    EXPECT_FALSE(cursor_->shown());
}

TEST_F(TileCursorScenario, SpaceAndEnterOnTheKeyboard) {
    KeyPress(Key::Space);
    ASSERT_TRUE(cursor_->shown());
    PutOn("MinusZ");
    // The arrows move the cursor now, and do not turn the view.
    const int step = CameraRotation::instance->currentRotation;
    KeyPress(Key::LeftArrow);
    Hold(1.0f);
    EXPECT_EQ(CameraRotation::instance->currentRotation, step);
    EXPECT_EQ(Target(), "Centre");
    PutOn("MinusZ");
    KeyPress(Key::Return);
    Settle();
    EXPECT_EQ(Dump()["player"]["cell"], nlohmann::json::array({0, 0, -1}));
    // Space again hides it, and the arrows turn the view again.
    KeyPress(Key::Space);
    EXPECT_FALSE(cursor_->shown());
    KeyPress(Key::LeftArrow);
    EXPECT_NE(CameraRotation::instance->currentRotation, step);
}

TEST_F(TileCursorScenario, OnlyTopsThatAreSeenAndFreeAreTargets) {
    std::vector<std::string> names;
    for (auto& [t, p] : cursor_->VisibleTargets()) {
        names.push_back(t.object->name());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Centre", "FarPlusX", "MinusX", "MinusZ", "PlusX",
                                               "PlusZ"}));
    // A tile put on top of another hides the lower one's top.
    World::RegisterTile(TileNamed("FarPlusX"), GridPos{1, 1, 0});
    TileNamed("FarPlusX")->transform().SetPosition(Vec3(1, 1, 0));
    names.clear();
    for (auto& [t, p] : cursor_->VisibleTargets()) {
        names.push_back(t.object->name());
    }
    EXPECT_EQ(std::count(names.begin(), names.end(), "PlusX"), 0);
}

} // namespace
} // namespace qv
