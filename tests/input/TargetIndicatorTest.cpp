/*
 * Checks the marker that answers a tap and the move that comes with it. Perform places and
 * animates the marker; with confirmation off it runs the move at once, with it on it keeps the
 * move until PerformMark runs it or CancelMark or a World restore drops it. PerformOrRun goes
 * through the level's marker if there is one. The animation runs on tweens, so the tests advance
 * time with Step and Wait before they read scale and alpha.
 */
#include "input/MarkerFixture.h"
#include "platform/core/Log.h"
#include "world/World.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qv {
namespace {

using test::MarkerTest;

// The marker's +z (the way a flat sprite faces) as placed.
Vec3 Facing(const SceneObject* o) {
    return o->transform().forward();
}

class TargetIndicatorTest : public MarkerTest {
protected:
    void SetUp() override {
        MarkerTest::SetUp();
        target->maxScale = 2.0f;
    }
    // A move that counts how often it ran.
    TargetIndicator::Action Counting(int& runs) {
        // The counter is held by reference, so it must outlive the marker's hold on the move.
        return [&runs] { ++runs; };
    }
    float scale() const { return targetMarker->transform().localScale().x; }
    float alpha() const { return targetImage()->color.a; }
};

TEST_F(TargetIndicatorTest, WithoutConfirmationTheMoveRunsAtOnceAndTheMarkerPlaysOnce) {
    int runs = 0;
    // An odd colour to start from, so that the opaque black seen later must have been set by
    // Perform or its animation.
    targetImage()->color = Color(1, 0.5f, 0, 0.3f);
    target->Perform(Vec3(2, 0.51f, 0), Vec3(0, 1, 0), Counting(runs));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(target->CanPerform());
    EXPECT_TRUE(targetMarker->activeSelf());
    EXPECT_NEAR(glm::distance(targetMarker->transform().position(), Vec3(2, 0.51f, 0)), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(Facing(targetMarker), Vec3(0, 1, 0)), 0, 1e-5f);

    // Grows with OutCubic from nothing, in opaque black.
    Step();
    EXPECT_LT(scale(), 0.2f);
    EXPECT_EQ(Color(targetImage()->color.r, targetImage()->color.g, targetImage()->color.b, 1),
              Color(0, 0, 0, 1));
    // OutCubic is 1 - (1 - t)^3. The growth takes 0.5 s, so at 0.25 s t is 0.5, which gives 0.875
    // of the full scale, or 1.75.
    Wait(0.25f - kStep);
    EXPECT_NEAR(scale(), 2.0f * 0.875f, 0.05f);
    EXPECT_NEAR(alpha(), 1.0f, 1e-5f); // the fade begins 0.2 s before the growth ends
    // At 0.35 s the fade, which begins at 0.3 s, is under way; the next wait reaches 0.55 s, past
    // the end of growth and fade at 0.5 s.
    Wait(0.1f);
    EXPECT_LT(alpha(), 1.0f);
    Wait(0.2f);
    EXPECT_FLOAT_EQ(scale(), 2.0f);
    EXPECT_FLOAT_EQ(alpha(), 0.0f);
    EXPECT_TRUE(target->mover.IsActive()); // a 0.4 s rest closes the round
    // Growth and rest make a round of 0.9 s, and this wait reaches 1.0 s.
    Wait(0.45f);
    EXPECT_FALSE(target->mover.IsActive());
    EXPECT_TRUE(targetMarker->activeSelf()); // stays, faded out, until the next tap
    EXPECT_EQ(runs, 1);
}

TEST_F(TargetIndicatorTest, WithConfirmationTheMarkPulsesUntilConfirmed) {
    TargetIndicator::moveConfirmation = true;
    int runs = 0;
    target->Perform(Vec3(1, 0.51f, 0), Vec3(0, 1, 0), Counting(runs));
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(target->CanPerform());
    Wait(2.0f); // more than two rounds
    EXPECT_TRUE(target->mover.IsActive());
    EXPECT_EQ(runs, 0);
    // Over one more round it starts small and opaque again, grows and fades out.
    float smallest = 10.0f, largest = 0.0f, clearest = 1.0f, opaquest = 0.0f;
    // Two seconds in, the third 0.9 s round has already begun, so its small opaque start is past.
    // Watching the extremes over many steps catches the next one without depending on the exact
    // frame.
    for (int i = 0; i < 60; ++i) {
        Step();
        smallest = std::min(smallest, scale());
        largest = std::max(largest, scale());
        clearest = std::min(clearest, alpha());
        opaquest = std::max(opaquest, alpha());
    }
    EXPECT_LT(smallest, 0.2f);
    EXPECT_FLOAT_EQ(largest, 2.0f);
    EXPECT_FLOAT_EQ(clearest, 0.0f);
    EXPECT_FLOAT_EQ(opaquest, 1.0f);

    target->PerformMark();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(target->CanPerform());
    EXPECT_FALSE(target->mover.IsActive());
    EXPECT_FALSE(targetMarker->activeSelf());
    target->PerformMark(); // nothing waits any more
    EXPECT_EQ(runs, 1);
}

TEST_F(TargetIndicatorTest, CancellingDropsTheWaitingMoveUnrun) {
    TargetIndicator::moveConfirmation = true;
    int runs = 0;
    target->Perform(Vec3(1, 0.51f, 0), Vec3(0, 1, 0), Counting(runs));
    Step();
    target->CancelMark();
    EXPECT_FALSE(target->CanPerform());
    EXPECT_FALSE(target->mover.IsActive());
    EXPECT_FALSE(targetMarker->activeSelf());
    target->PerformMark();
    EXPECT_EQ(runs, 0);
}

TEST_F(TargetIndicatorTest, ATapOnAnotherTileMovesTheMarkAndReplacesTheMove) {
    TargetIndicator::moveConfirmation = true;
    int first = 0, second = 0;
    target->Perform(Vec3(1, 0.51f, 0), Vec3(0, 1, 0), Counting(first));
    Wait(0.3f);
    target->Perform(Vec3(4, 0.51f, 2), Vec3(1, 0, 0), Counting(second));
    EXPECT_NEAR(glm::distance(targetMarker->transform().position(), Vec3(4, 0.51f, 2)), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(Facing(targetMarker), Vec3(1, 0, 0)), 0, 1e-5f);
    Step();
    // After 0.3 s the first pulse had grown to about 1.87, so a scale this small means a restart.
    EXPECT_LT(scale(), 0.2f); // the pulse starts over
    target->PerformMark();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(TargetIndicatorTest, EveryRestoreCancelsAWaitingMark) {
    TargetIndicator::moveConfirmation = true;
    int runs = 0;
    // Two pushes give undo a state to go back to, and redo follows it in the table so that it has
    // one to go forward to.
    World::UndoStackPush(false);
    World::UndoStackPush(false);
    const std::vector<std::pair<const char*, void (*)()>> restores{
        {"undo", World::Undo}, {"redo", World::Redo}, {"reset", World::Reset}};
    for (const auto& [name, restore] : restores) {
        target->Perform(Vec3(1, 0.51f, 0), Vec3(0, 1, 0), Counting(runs));
        ASSERT_TRUE(target->CanPerform()) << name;
        restore();
        EXPECT_FALSE(target->CanPerform()) << name;
        EXPECT_FALSE(targetMarker->activeSelf()) << name;
        EXPECT_FALSE(target->mover.IsActive()) << name;
    }
    EXPECT_EQ(runs, 0);
}

TEST_F(TargetIndicatorTest, DisablingStopsTheAnimation) {
    TargetIndicator::moveConfirmation = true;
    target->Perform(Vec3(1, 0.51f, 0), Vec3(0, 1, 0), nullptr);
    Step();
    // The pulse repeats until it is stopped, so disabling has to end it.
    target->SetEnabled(false);
    EXPECT_FALSE(target->mover.IsActive());
}

TEST_F(TargetIndicatorTest, ALevelWithoutAMarkerWalksAtOnce) {
    int runs = 0;
    TargetIndicator::moveConfirmation = true;
    TargetIndicator::PerformOrRun(Vec3(0), Vec3(0, 1, 0), Counting(runs));
    EXPECT_EQ(runs, 0); // the marker holds it
    scene().DestroyImmediate(target->gameObject());
    // The marker is gone at once, so the move runs directly. The one it was holding goes unrun,
    // which is why the count is 1 and not 2.
    TargetIndicator::PerformOrRun(Vec3(0), Vec3(0, 1, 0), Counting(runs));
    EXPECT_EQ(runs, 1);
}

TEST_F(TargetIndicatorTest, BadMarkerObjectsAreNamedAndTheMoveStillRuns) {
    LogCapture log;
    auto bare = std::make_unique<TargetIndicator>();
    auto* none = static_cast<TargetIndicator*>(
        scene().CreateObject("NoMarker")->AttachComponent(std::move(bare)));
    auto plain = std::make_unique<TargetIndicator>();
    // Set before attaching, because attaching is when the marker object is checked.
    plain->indicator = scene().CreateObject("Plain");
    auto* noSprite = static_cast<TargetIndicator*>(
        scene().CreateObject("NoSprite")->AttachComponent(std::move(plain)));
    EXPECT_EQ(
        log.Texts(LogLevel::Error),
        (std::vector<std::string>{"TargetIndicator field 'indicator' is not set",
                                  "TargetIndicator: indicator 'Plain' has no SpriteRenderer"}));
    int runs = 0;
    none->Perform(Vec3(0), Vec3(0, 1, 0), Counting(runs));
    noSprite->Perform(Vec3(0), Vec3(0, 1, 0), Counting(runs));
    // Gives markers without a usable object time to animate; the counts below show that they log
    // nothing more.
    Wait(1.0f);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

} // namespace
} // namespace qv
