// After a gravity swap the player may push a block from a side that has no tile under it along
// the player's up: the shipped block template brings the stand-in tile for that test.
#include "abilities/AbilityFixture.h"
#include "mechanics/Pushblock.h"

namespace qv::test {
namespace {

TEST_F(AbilityTest, AnUpsideDownPlayerPushesABlockWithTheTemplatesStandIn) {
    Load("UpsideDownPush");
    ASSERT_EQ(World::GetCoordinates(player_->transform().up()), (GridPos{0, -1, 0}));
    ASSERT_EQ(Cell(), (GridPos{1, 2, 0}));
    auto* block = scene().FindObjectOfType<Pushblock>();
    ASSERT_TRUE(block);
    ASSERT_TRUE(block->virtualTile);
    block->PushTowards({-1, 0, 0});
    EXPECT_TRUE(log_.Contains("playerdirectionalbaseTile is virtual"));
    EXPECT_EQ(World::TryGetTile(GridPos{0, 2, 0}), nullptr); // out of the grid again
    Settle();
    Step(5);
    EXPECT_EQ(World::GetCoordinates(block->transform().position()), (GridPos{-1, 1, 0}));
    EXPECT_TRUE(log_.Texts(LogLevel::Error).empty()) << ::testing::PrintToString(log_.Texts());
}

} // namespace
} // namespace qv::test
