#include "presentation/MovingBackground.h"
#include "presentation/SceneryFixture.h"

namespace qv {
namespace {

using test::Near;

class MovingBackgroundTest : public test::SceneryTest {
protected:
    // pivot (turns) / holder / layer, as the backdrop hangs below the camera pivot.
    MovingBackground* Layer(Vec3 direction, Vec3 start, float speed = 1.0f) {
        pivot_ = scene().CreateObject("Pivot");
        SceneObject* holder = scene().CreateObject("Backdrop", &pivot_->transform());
        SceneObject* o = Make("Layer", &holder->transform());
        o->transform().SetLocalPosition(start);
        auto* m = o->AddComponent<MovingBackground>();
        m->direction = direction;
        m->minBoundry = Vec3(-10, -4, 0);
        m->maxBoundry = Vec3(10, 4, 0);
        m->speed = speed;
        m->buffer = 0.25f;
        o->SetActive(true);
        return m;
    }
    void Turn(float yaw) { pivot_->transform().SetLocalEulerAngles(Vec3(0, yaw, 0)); }

    SceneObject* pivot_ = nullptr;
};

struct WrapCase {
    const char* name;
    Vec3 direction;
    Vec3 at;       // position before the wrap
    Vec3 expected; // after it
};

class MovingBackgroundWrap : public MovingBackgroundTest,
                             public ::testing::WithParamInterface<WrapCase> {};

// Bounds x -10..10, y -4..4, buffer 0.25. A layer wraps half a step before the bound it
// travels towards and comes back one step and the buffer inside the other; pushed back past
// the bound behind it, it comes back just inside the one ahead.
TEST_P(MovingBackgroundWrap, WrapsAtTheBoundItTravelsTowards) {
    const WrapCase& c = GetParam();
    MovingBackground* m = Layer(c.direction, Vec3(0));
    EXPECT_TRUE(Near(m->Wrap(c.at), c.expected)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MovingBackgroundWrap,
    ::testing::Values(
        WrapCase{"right, inside", {1, 0, 0}, {9.4f, 1, 0}, {9.4f, 1, 0}},
        WrapCase{"right, half a step before the bound", {1, 0, 0}, {9.6f, 1, 0}, {-8.75f, 1, 0}},
        WrapCase{"right, pushed below the lower bound", {1, 0, 0}, {-10.6f, 1, 0}, {8.75f, 1, 0}},
        WrapCase{"left, inside", {-1, 0, 0}, {-9.4f, 1, 0}, {-9.4f, 1, 0}},
        WrapCase{"left, well inside does not stick", {-1, 0, 0}, {3, 1, 0}, {3, 1, 0}},
        WrapCase{"left, past the lower bound", {-1, 0, 0}, {-9.6f, 1, 0}, {8.75f, 1, 0}},
        WrapCase{"left, pushed above the upper bound", {-1, 0, 0}, {10.6f, 1, 0}, {-8.75f, 1, 0}},
        WrapCase{"up, past the upper bound", {0, 2, 0}, {0, 3.2f, 0}, {0, -1.75f, 0}},
        WrapCase{"down, past the lower bound", {0, -2, 0}, {0, -3.2f, 0}, {0, 1.75f, 0}},
        WrapCase{"no vertical travel, y never wraps", {1, 0, 0}, {0, 40, 0}, {0, 40, 0}},
        WrapCase{"diagonal, both axes", {1, -1, 0}, {9.7f, -3.7f, 0}, {-8.75f, 2.75f, 0}}));

TEST_F(MovingBackgroundTest, LayersDriftBothWaysAndComeRound) {
    for (const float sign : {1.0f, -1.0f}) {
        MovingBackground* m = Layer(Vec3(sign, 0, 0), Vec3(0), 4.0f);
        float travelled = 0.0f, last = 0.0f;
        bool wrapped = false;
        for (int i = 0; i < 600; ++i) { // 10 s at 4 units a second: two rounds of 20 units
            Step();
            const float x = m->transform().localPosition().x;
            wrapped |= std::abs(x - last) > 5.0f;
            travelled += std::abs(x - last) > 5.0f ? 0.0f : (x - last) * sign;
            last = x;
            ASSERT_GE(x, -10.0f) << sign;
            ASSERT_LE(x, 10.0f) << sign;
        }
        EXPECT_TRUE(wrapped) << sign;
        EXPECT_GT(travelled, 35.0f) << "the layer sticks when moving " << sign;
        Destroy(pivot_);
        Step();
    }
}

TEST_F(MovingBackgroundTest, TurningThePivotShiftsTheLayerWithoutAJumpOnTheFirstFrame) {
    MovingBackground* m = Layer(Vec3(0, 0, 0), Vec3(1, 0, 0), 2.0f);
    m->paraSpeed = 0.01f;
    Turn(90.0f);
    Step();
    // The pivot stood at 90 from the start: nothing to shift by yet.
    EXPECT_FLOAT_EQ(m->diff, 0.0f);
    EXPECT_TRUE(Near(m->transform().localPosition(), Vec3(1, 0, 0)));

    struct Case {
        float from, to, shift;
    };
    // shift = -speed * (old yaw - new yaw) * paraSpeed; a turn across 0 is the short way round.
    for (const Case& c :
         {Case{90, 100, 0.2f}, Case{100, 80, -0.4f}, Case{10, 350, -0.4f}, Case{350, 5, 0.3f}}) {
        Turn(c.from);
        Step();
        const float before = m->transform().localPosition().x;
        Turn(c.to);
        Step();
        EXPECT_NEAR(m->transform().localPosition().x - before, c.shift, 1e-4f)
            << c.from << " to " << c.to;
    }
}

TEST_F(MovingBackgroundTest, ReducedMotionStillsTheDriftButKeepsTheParallax) {
    SetReducedMotion(true);
    MovingBackground* m = Layer(Vec3(1, 0, 0), Vec3(0), 3.0f);
    m->paraSpeed = 0.01f;
    Step(30);
    EXPECT_TRUE(Near(m->transform().localPosition(), Vec3(0)));
    Turn(20.0f);
    Step();
    EXPECT_NEAR(m->transform().localPosition().x, 0.6f, 1e-4f);
    SetReducedMotion(false);
    Step(30);
    EXPECT_GT(m->transform().localPosition().x, 1.9f);
}

} // namespace
} // namespace qv
