#include "player/WalkFixture.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using test::HookTile;
using test::Near;

// The isometric camera sits at (-10, 10, -10) looking along (1, -1, 1). The player floats at
// (0, 2, 0): its cell (0, 1, 0) is empty, so it has lost its floor.
class FallTest : public test::WalkFixture {
protected:
    void Float() {
        player_ = AddPlayer({0, 1, 0});
        Register();
    }
};

TEST_F(FallTest, DropsOneCellInAQuarterSecondAndLands) {
    IsoCamera();
    HookTile* floor = Box({0, 0, 0}, "Floor");
    Float();
    player_->TryFall();
    EXPECT_EQ(InputManager::GetMode(), InputManager::UI_ONLY);
    EXPECT_TRUE(Near(At(), Vec3(0, 2, 0)));
    Wait(0.2f);
    EXPECT_GT(At().y, 1.05f);
    Wait(0.05f);
    Step(2);
    EXPECT_TRUE(Near(At(), Above(floor)));
    EXPECT_EQ(InputManager::GetMode(), InputManager::FULL_INTERACTION);
    EXPECT_EQ(trace_, (std::vector<std::string>{"enter Floor"}));
    EXPECT_FALSE(player_->dead);
    ASSERT_EQ(player_->fallTrajectory.size(), 3u);
    EXPECT_TRUE(Near(player_->fallTrajectory[0], Vec3(0, 3, 0)));
    EXPECT_TRUE(Near(player_->fallTrajectory[2], Vec3(0, 1, 0)));
}

TEST_F(FallTest, ALandingSeenAtTheFirstCellPlacesThePlayerAtOnce) {
    IsoCamera();
    // Below and behind: in the picture the player stands on its top.
    HookTile* behind = Box({1, 0, 1}, "Behind");
    Float();
    player_->TryFall();
    EXPECT_TRUE(Near(At(), Above(behind)));
    EXPECT_EQ(log_.Texts(),
              (std::vector<std::string>{"hit1 Behind (BoxCollider), hit2 Behind (BoxCollider)",
                                        "hit Behind (HookTile), dot: 0.5"}));
    ASSERT_EQ(player_->rayCastA.size(), 2u);
    EXPECT_TRUE(Near(player_->rayCastB[0], Vec3(1.25f, 0.5f, 0.75f)));
    Step();
    EXPECT_EQ(trace_, (std::vector<std::string>{"enter Behind"}));
    EXPECT_EQ(InputManager::GetMode(), InputManager::FULL_INTERACTION);
}

struct LandingCase {
    const char* name;
    bool stair;
    float height; // of the block's centre; the rays meet its front at 0.75 - height
    bool lands;
    float standing; // above the block's centre, when it lands
};

class LandingTest : public FallTest, public ::testing::WithParamInterface<LandingCase> {};

TEST_P(LandingTest, StairsAreAcceptedLowerThanPlainTiles) {
    const LandingCase& c = GetParam();
    IsoCamera();
    Tile* block = nullptr;
    if (c.stair) {
        block = Stair({1, 0, 1}, Vec3(1, 0, 0));
    } else {
        block = Box({1, 0, 1}, "Block");
    }
    block->transform().SetPosition(Vec3(1, c.height, 1));
    Float();
    player_->TryFall();
    if (c.lands) {
        EXPECT_TRUE(Near(At(), Above(block, c.standing)));
        EXPECT_FALSE(player_->dead);
    } else {
        EXPECT_TRUE(player_->dead); // nothing else below: the fall is deadly
    }
}

INSTANTIATE_TEST_SUITE_P(Heights, LandingTest,
                         ::testing::Values(LandingCase{"plain_top_face", false, 0.3f, true, 1.0f},
                                           LandingCase{"plain_below_top", false, 0.55f, false, 0},
                                           LandingCase{"stair_below_top", true, 0.55f, true, 0.55f},
                                           LandingCase{"stair_far_below_top", true, 1.2f, true,
                                                       0.55f}),
                         [](const auto& p) { return std::string(p.param.name); });

class HiddenTest : public FallTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HiddenTest, AnObjectHidingTheFigureKeepsTheFallStraightDown) {
    const bool hidden = GetParam();
    IsoCamera();
    Box({1, 0, 1}, "Behind");
    Box({0, -1, 0}, "Below");
    if (hidden) {
        // Between the figure and the camera for its first two cells.
        Box({-1, 2, -1}, "Front1");
        Box({-1, 1, -1}, "Front2");
    }
    Float();
    player_->TryFall();
    Settle();
    EXPECT_TRUE(Near(At(), hidden ? Vec3(0, 0, 0) : Vec3(1, 1, 1)));
    EXPECT_EQ(trace_, (std::vector<std::string>{hidden ? "enter Below" : "enter Behind"}));
}

INSTANTIATE_TEST_SUITE_P(Views, HiddenTest, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "hidden" : "seen"; });

// Three tiles along x at height 1; two walks lead from the far one to the origin's.
class DeathTest : public FallTest {
protected:
    void Build() {
        IsoCamera();
        origin_ = Box({0, 1, 0}, "T3");
        second_ = Box({1, 1, 0}, "T2");
        first_ = Box({2, 1, 0}, "T1");
        player_ = AddPlayer({2, 1, 0});
        Register();
        player_->MoveTo(second_, nullptr);
        Settle();
        player_->MoveTo(origin_, nullptr);
        Settle();
        ASSERT_TRUE(Near(At(), Above(origin_)));
        ASSERT_EQ(World::undoStack.size(), 2u);
        trace_.clear();
    }
    HookTile* origin_ = nullptr;
    HookTile* second_ = nullptr;
    HookTile* first_ = nullptr;
};

TEST_F(DeathTest, AFallThroughTwentyFiveCellsKillsAtOnceAndResetsWhenItEnds) {
    Build();
    origin_->DeRegister();
    origin_->gameObject()->SetActive(false);
    player_->TryFall();
    EXPECT_TRUE(player_->dead); // the death sound plays as the fall begins
    ASSERT_EQ(player_->fallTrajectory.size(), 26u);
    // After the first failed look, the figure is moved once to the front of its line of sight.
    EXPECT_TRUE(Near(player_->fallTrajectory[2], Vec3(0, 1, 0)));
    EXPECT_TRUE(Near(player_->fallTrajectory[3], Vec3(-9, 9, -9)));
    for (size_t i = 4; i < 26; ++i) {
        EXPECT_TRUE(
            Near(player_->fallTrajectory[i], player_->fallTrajectory[i - 1] - Vec3(0, 1, 0)))
            << i;
    }
    Wait(3.1f); // 0.25 + 23 * 0.125 = 3.125 s
    EXPECT_TRUE(player_->dead);
    EXPECT_TRUE(Near(At(), Vec3(-9, -12.9f, -9), 0.3f));
    Wait(0.05f);
    Step();
    EXPECT_FALSE(player_->dead);
    EXPECT_TRUE(Near(At(), Above(first_))); // the oldest snapshot
    EXPECT_EQ(InputManager::GetMode(), InputManager::FULL_INTERACTION);
    EXPECT_EQ(World::undoStack.size(), 2u); // the moment of death is not recorded
    World::Undo();
    EXPECT_TRUE(Near(At(), Above(second_)));
}

TEST_F(DeathTest, ATileHoldEndingInsideATileKillsAndResetsFourSecondsLater) {
    Build();
    // The goal-like tile holds the player for a second while a block drops into its cell.
    HookTile* trap = second_;
    trap->hold = 1.0f;
    trap->onEnter = [this](HookTile&) { Box({1, 2, 0}, "Crusher"); };
    player_->MoveTo(trap, nullptr);
    for (int i = 0; i < 120 && !player_->dead; ++i) {
        Step();
    }
    EXPECT_EQ(World::undoStack.size(), 3u);
    EXPECT_TRUE(log_.Contains("We are inside another object"));
    EXPECT_TRUE(player_->dead);
    EXPECT_EQ(InputManager::GetMode(), InputManager::NO_PLAYER_MOVEMENT);
    Wait(3.9f);
    EXPECT_TRUE(player_->dead);
    Wait(0.1f);
    Step();
    EXPECT_FALSE(player_->dead);
    EXPECT_TRUE(Near(At(), Above(first_)));
    EXPECT_EQ(InputManager::GetMode(), InputManager::FULL_INTERACTION);
    EXPECT_EQ(World::undoStack.size(), 3u);
    World::Undo();
    EXPECT_TRUE(Near(At(), Above(origin_))); // where the last walk began
}

TEST_F(DeathTest, NothingHappensOnAFloorOrToTheDead) {
    Build();
    player_->TryFall();
    player_->CheckForCollision();
    EXPECT_EQ(InputManager::GetMode(), InputManager::FULL_INTERACTION);
    EXPECT_FALSE(player_->dead);
    origin_->DeRegister();
    player_->dead = true;
    player_->TryFall();
    EXPECT_FALSE(player_->mover.IsActive());
    EXPECT_TRUE(Near(At(), Above(origin_)));
    EXPECT_TRUE(log_.Texts().empty());
}

} // namespace
} // namespace qv
