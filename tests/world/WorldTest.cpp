/*
 * Checks how world positions become grid cells and how the grid's register of tiles answers
 * lookups, refuses conflicts and forgets tiles. The parameterised cases feed one float through
 * each axis in turn. The grid cases place tiles with AddTile and then call Register, after which
 * World's static lookups must agree with what was placed. Where log output matters, a LogCapture
 * is opened only before the steps under test, so lines from the set-up are not counted.
 */
#include "platform/core/Log.h"
#include "world/GridFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace qv {
namespace {

using test::GridTest;

struct SnapCase {
    float in;
    std::int32_t out;
};

class SnapTest : public ::testing::TestWithParam<SnapCase> {};

TEST_P(SnapTest, RoundsHalvesToEvenOnEveryAxis) {
    const SnapCase c = GetParam();
    // The other two axes stay zero, so a value that leaks into the wrong axis fails here as well
    // as a wrong rounding.
    EXPECT_EQ(World::GetCoordinates(Vec3(c.in, 0, 0)), (GridPos{c.out, 0, 0}));
    EXPECT_EQ(World::GetCoordinates(Vec3(0, c.in, 0)), (GridPos{0, c.out, 0}));
    EXPECT_EQ(World::GetCoordinates(Vec3(0, 0, c.in)), (GridPos{0, 0, c.out}));
}

// A half goes to the even neighbour: 0.5 gives 0, 1.5 gives 2 and 2.5 gives 2 again, so rounding
// away from zero would fail. The last case still holds a true half, because floats near a million
// are 1/16 apart; 1000000.5 goes down to the even 1000000.
INSTANTIATE_TEST_SUITE_P(
    Table, SnapTest,
    ::testing::Values(SnapCase{0.5f, 0}, SnapCase{1.5f, 2}, SnapCase{2.5f, 2}, SnapCase{3.5f, 4},
                      SnapCase{-0.5f, 0}, SnapCase{-1.5f, -2}, SnapCase{-2.5f, -2},
                      SnapCase{0.49f, 0}, SnapCase{-0.51f, -1}, SnapCase{0.51f, 1},
                      SnapCase{-0.49f, 0}, SnapCase{1.7f, 2}, SnapCase{-1.7f, -2},
                      SnapCase{0.0f, 0}, SnapCase{-0.0f, 0}, SnapCase{0.99999f, 1},
                      SnapCase{-7.0f, -7}, SnapCase{1e6f + 0.5f, 1000000}));

TEST(SnapTest, OutOfRangeAndNaNSaturateInsteadOfOverflowing) {
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    // 1e20 is far beyond a 32-bit integer and must stop at the largest value, -1e20 at the
    // smallest; NaN has no nearest cell and must give 0.
    EXPECT_EQ(World::GetCoordinates(Vec3(1e20f, -1e20f, std::nanf(""))), (GridPos{kMax, kMin, 0}));
}

TEST_F(GridTest, WorldPositionLookupUsesTheSnappedCell) {
    Tile* t = AddTile({0, 2, -2});
    Register();
    EXPECT_EQ(World::GetCoordinates(Vec3(0.5f, 1.5f, -2.5f)), (GridPos{0, 2, -2}));
    EXPECT_EQ(World::TryGetTile(Vec3(0.5f, 1.5f, -2.5f)), t);
    // -3.5 lies halfway between -3 and -4 and goes to the even -4, a cell without a tile.
    EXPECT_EQ(World::TryGetTile(Vec3(0.5f, 1.5f, -3.5f)), nullptr);
}

TEST_F(GridTest, TileRegistersItsSnappedCellOnItsFirstFrame) {
    Tile* t = AddTile({0, 0, 0});
    t->transform().SetPosition(Vec3(2.4f, -0.6f, 3.5f));
    // Moving the transform alone does not enter the tile in the grid. After Register, 2.4, -0.6
    // and 3.5 have become 2, -1 and 4.
    EXPECT_EQ(World::TryGetTile(GridPos{2, -1, 4}), nullptr);
    Register();
    EXPECT_EQ(t->pos, (GridPos{2, -1, 4}));
    EXPECT_EQ(World::TryGetTile(GridPos{2, -1, 4}), t);
}

TEST_F(GridTest, RegisteringTheSameTileTwiceIsSilentAndKeepsOneEntry) {
    Tile* t = AddTile({1, 0, 0});
    Register();
    LogCapture log;
    World::RegisterTile(t, {1, 0, 0});
    EXPECT_TRUE(log.entries().empty());
    EXPECT_EQ(World::grid().size(), 1u);
    EXPECT_EQ(World::TryGetTile(GridPos{1, 0, 0}), t);
}

TEST_F(GridTest, SecondTileAtAnOccupiedCellIsRefusedWithBothNames) {
    Tile* first = AddTile({0, 0, 0}, "Floor");
    Tile* second = AddTile({3, 0, 0}, "Crate");
    Register();
    LogCapture log;
    // The refusal must change nothing: `first` keeps the disputed cell and `second` keeps its
    // entry at x = 3, as the two lookups at the end check.
    World::RegisterTile(second, {0, 0, 0});
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, LogLevel::Error);
    EXPECT_EQ(log.entries()[0].text,
              "trying to register Tile Crate at position (0, 0, 0), but different Tile Floor is "
              "already registered at the same spot.");
    EXPECT_EQ(log.entries()[0].context, "Crate (Tile)");
    EXPECT_EQ(World::TryGetTile(GridPos{0, 0, 0}), first);
    EXPECT_EQ(World::TryGetTile(GridPos{3, 0, 0}), second);
}

TEST_F(GridTest, DeregisteringAnEmptyCellDoesNothing) {
    Tile* t = AddTile({0, 0, 0});
    Register();
    LogCapture log;
    World::DeRegisterTile(t, {5, 5, 5});
    EXPECT_TRUE(log.entries().empty());
    EXPECT_EQ(World::TryGetTile(GridPos{0, 0, 0}), t);
}

TEST_F(GridTest, DeregisteringAnotherTilesCellIsRefusedWithBothTextForms) {
    Tile* owner = AddTile({0, 0, 0}, "Floor");
    Tile* other = AddTile({1, 0, 0}, "Crate");
    Register();
    LogCapture log;
    World::DeRegisterTile(other, {0, 0, 0});
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, LogLevel::Error);
    EXPECT_EQ(log.entries()[0].text, "DeRegisterTile called on position (0, 0, 0) for tile Crate "
                                     "(Tile) but registered tile is Floor (Tile)");
    // This refusal has the game object as its context, while the one for an occupied cell has the
    // tile, hence the different word in brackets.
    EXPECT_EQ(log.entries()[0].context, "Crate (GameObject)");
    EXPECT_EQ(World::TryGetTile(GridPos{0, 0, 0}), owner);
}

TEST_F(GridTest, DeRegisterUsesTheStoredCellNotTheCurrentPosition) {
    Tile* t = AddTile({0, 0, 0});
    Register();
    t->transform().SetPosition(Vec3(4, 0, 0)); // moved, as a platform carries it
    // `pos` still holds (0, 0, 0) while the transform is at x = 4. Going by the transform would
    // look at the wrong cell and leave the old entry behind.
    t->DeRegister();
    EXPECT_EQ(World::TryGetTile(GridPos{0, 0, 0}), nullptr);
    t->RegisterPosition();
    EXPECT_EQ(t->pos, (GridPos{4, 0, 0}));
    EXPECT_EQ(World::TryGetTile(GridPos{4, 0, 0}), t);
}

TEST_F(GridTest, ADestroyedTileCountsAsNone) {
    Tile* gone = AddTile({0, 0, 0}, "Gone");
    Register();
    scene().DestroyImmediate(gone->gameObject());
    EXPECT_EQ(World::TryGetTile(GridPos{0, 0, 0}), nullptr);
    LogCapture log;
    // Taking over the cell of a destroyed tile is no conflict, so this registration must log
    // nothing.
    Tile* next = AddTile({0, 0, 0}, "Next");
    Register();
    EXPECT_TRUE(log.entries().empty());
    EXPECT_EQ(World::TryGetTile(GridPos{0, 0, 0}), next);
}

// Tiles take their up axis from the walker and a reset asks it whether it died; a destroyed
// player must not be asked.
TEST_F(GridTest, TheWalkerIsThePlayerUntilItIsDestroyed) {
    AddTile({0, 0, 0});
    Player* p = AddPlayer({0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(World::walker(), static_cast<Walker*>(p));
    // Snapping the up vector gives integers, which can be compared exactly with the direction
    // passed to AddPlayer.
    EXPECT_EQ(World::GetCoordinates(World::walker()->WalkerUp()), (GridPos{1, 0, 0}));
    scene().DestroyImmediate(p->gameObject());
    EXPECT_EQ(World::walker(), nullptr);
}

TEST_F(GridTest, ANewWorldStartsWithAnEmptyGrid) {
    AddTile({0, 0, 0});
    Register();
    ASSERT_EQ(World::grid().size(), 1u);
    // Nothing here destroys the old tile; adding the World component alone must empty the grid.
    scene().CreateObject("Next World")->AddComponent<World>();
    EXPECT_EQ(World::grid().size(), 0u);
    EXPECT_EQ(World::TryGetTile(GridPos{0, 0, 0}), nullptr);
}

} // namespace
} // namespace qv
