/*
 * Checks a tile that fills two grid cells and joins two levels: its registration, its neighbours,
 * the paths across it and the markers on its slope. Build places the stair with three plain tiles,
 * and most tests then add a player and call Register before asking anything. The neighbour tests
 * show what each tile sees, and the path tests show that a step needs both tiles to see each
 * other. The last tests send pointer events to the stair and read the markers and the player's
 * target.
 */
#include "world/Stairs.h"
#include "input/MarkerFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace qv {
namespace {

using test::kFlatForward;
using test::kIsoForward;
using test::MarkerTest;
using test::ToVec3;
using Tiles = std::vector<Tile*>;

// A stair at (1, 1, 0) rising towards +z: it fills (1, 1, 0) and (1, 0, 0). The lower level
// is the tile at (1, 0, -1), the upper level the tile at (1, 1, 1); (0, 0, 0) stands beside
// the stair's lower cell.
class StairsTest : public MarkerTest {
protected:
    // Leaves registration to the caller, so that a player can be added first where a test needs
    // one.
    void Build(const Vec3& cameraForward = kFlatForward) {
        AddCamera(cameraForward);
        stair = AddTile<Stairs>({1, 1, 0}, "Stair");
        lower = AddTile({1, 0, -1}, "Lower");
        upper = AddTile({1, 1, 1}, "Upper");
        side = AddTile({0, 0, 0}, "Side");
    }
    Stairs* stair = nullptr;
    Tile* lower = nullptr;
    Tile* upper = nullptr;
    Tile* side = nullptr;
};

TEST_F(StairsTest, FillsBothCellsAndFreesBothWhenDeregistered) {
    Build();
    AddPlayer({1, 0, -1});
    Register();
    EXPECT_EQ(stair->pos, (GridPos{1, 1, 0}));
    EXPECT_EQ(stair->pos_down, (GridPos{1, 0, 0}));
    EXPECT_EQ(World::TryGetTile(GridPos{1, 1, 0}), stair);
    EXPECT_EQ(World::TryGetTile(GridPos{1, 0, 0}), stair);

    // Moved as a platform moves it: out at the stored cells, in at the new ones.
    stair->DeRegister();
    stair->transform().SetPosition(Vec3(4, 2, 0));
    EXPECT_EQ(World::TryGetTile(GridPos{1, 1, 0}), nullptr);
    EXPECT_EQ(World::TryGetTile(GridPos{1, 0, 0}), nullptr);
    stair->RegisterPosition();
    EXPECT_EQ(World::TryGetTile(GridPos{4, 2, 0}), stair);
    EXPECT_EQ(World::TryGetTile(GridPos{4, 1, 0}), stair);
    // Two cells for the stair plus one each for lower, upper and side. A leftover old cell would
    // make the count larger.
    EXPECT_EQ(World::grid().size(), 5u);
}

TEST_F(StairsTest, TheLowerCellLiesAgainstTheStairsOwnUp) {
    AddCamera(kFlatForward);
    Stairs* sideways = AddTile<Stairs>({3, 3, 3});
    // Forward stays +z while the stair's up becomes +x, so the lower cell is (3, 3, 3) - (1, 0, 0)
    // = (2, 3, 3) and not the cell below in world y.
    sideways->transform().SetRotation(LookRotation(Vec3(0, 0, 1), Vec3(1, 0, 0)));
    Register();
    EXPECT_EQ(sideways->pos_down, (GridPos{2, 3, 3}));
    EXPECT_EQ(World::TryGetTile(GridPos{2, 3, 3}), sideways);
}

TEST_F(StairsTest, LeadsUpForwardsAndDownBackwardsOnlyWhenGravityMatches) {
    Build();
    AddPlayer({1, 0, -1});
    Register();
    // The comparison includes order: the upper level comes before the lower one.
    EXPECT_EQ(stair->GetNeighboursByNormal({0, 1, 0}), (Tiles{upper, lower}));
    // Upside down, sideways and along the stair's own forward: none of these matches its up of +y,
    // so the stair leads nowhere.
    for (GridPos up : {GridPos{0, -1, 0}, GridPos{1, 0, 0}, GridPos{0, 0, 1}}) {
        EXPECT_TRUE(stair->GetNeighboursByNormal(up).empty()) << up.ToString();
    }
}

TEST_F(StairsTest, SideApproachIsOneWay) {
    Build();
    Player* player = AddPlayer({0, 0, 0});
    Register();
    // The side tile sees the stair (the cell over the lower cell is the stair itself) ...
    const Tiles fromSide = side->GetNeighboursByNormal({0, 1, 0});
    EXPECT_NE(std::find(fromSide.begin(), fromSide.end(), stair), fromSide.end());
    // ... but the stair does not see the side tile, so no step is taken.
    const Tiles fromStair = stair->GetNeighboursByNormal({0, 1, 0});
    EXPECT_EQ(std::find(fromStair.begin(), fromStair.end(), side), fromStair.end());
    EXPECT_FALSE(player->FindPathTo(stair).has_value());
    // From the side tile the upper level could be reached only over the stair, so the refused
    // first step closes this route too.
    EXPECT_FALSE(player->FindPathTo(upper).has_value());
}

TEST_F(StairsTest, WalksUpFromTheLowerLevelToTheUpper) {
    Build();
    Player* player = AddPlayer({1, 0, -1});
    Register();
    const auto path = player->FindPathTo(upper);
    ASSERT_TRUE(path.has_value());
    // The path holds the stair and the upper tile. The tile the player already stands on isn't
    // part of it.
    ASSERT_EQ(path->size(), 2u);
    EXPECT_EQ((*path)[1].get(), stair); // the top of the stack is the next step
    EXPECT_EQ((*path)[0].get(), upper);
}

TEST_F(StairsTest, UpsideDownPlayerCannotUseAnUprightStair) {
    Build();
    // The player stands on the upper tile, right next to the stair, so it is the up of -y that
    // rules out the step and not the distance.
    Player* player = AddPlayer({1, 1, 1}, {0, -1, 0});
    Register();
    EXPECT_FALSE(player->FindPathTo(stair).has_value());
}

TEST_F(StairsTest, InTheIsometricViewTheStairStillJoinsItsTwoLevels) {
    Build(kIsoForward);
    AddPlayer({1, 0, -1});
    Register();
    // Looks for single tiles instead of comparing the whole list, so further neighbours wouldn't
    // fail the test. The side tile must still be absent in this view.
    const Tiles n = stair->GetNeighboursByNormal({0, 1, 0});
    EXPECT_NE(std::find(n.begin(), n.end(), upper), n.end());
    EXPECT_NE(std::find(n.begin(), n.end(), lower), n.end());
    EXPECT_EQ(std::find(n.begin(), n.end(), side), n.end());
}

TEST_F(StairsTest, TapsAndHoversLandOnTheSlopeFace) {
    Build();
    Player* player = AddPlayer({1, 0, -1});
    Register();
    HoverIndicator::previewInteraction = true;
    // The point lies 0.1 above the centre of the stair's upper cell at (1, 1, 0).
    const Vec3 point(1, 1.1f, 0);
    // The slope climbs towards +z, so its face leans back towards -z: up plus backwards,
    // normalised to about (0, 0.71, -0.71).
    const Vec3 normal = glm::normalize(Vec3(0, 1, -1));
    PointerEventData e;
    static_cast<IPointerEnterHandler*>(stair)->OnPointerEnter(e);
    EXPECT_TRUE(hoverMarker->activeSelf());
    EXPECT_NEAR(glm::distance(hoverMarker->transform().position(), point), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(hoverMarker->transform().forward(), normal), 0, 1e-5f);
    static_cast<IPointerExitHandler*>(stair)->OnPointerExit(e);
    EXPECT_FALSE(hoverMarker->activeSelf());

    static_cast<IPointerClickHandler*>(stair)->OnPointerClick(e);
    EXPECT_TRUE(targetMarker->activeSelf());
    EXPECT_NEAR(glm::distance(targetMarker->transform().position(), point), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(targetMarker->transform().forward(), normal), 0, 1e-5f);
    EXPECT_EQ(player->currentTarget.get(), stair);
    EXPECT_NEAR(glm::distance(stair->FacePoint(), point), 0, 1e-5f) << "a hint points there";
}

// Makes two clicks that must both be ignored and checks once at the end, since a click that got
// through in either case would leave the marker or the target set.
TEST_F(StairsTest, TapsOnTheSlopeFollowTheInputRules) {
    Build();
    Player* player = AddPlayer({1, 0, -1});
    Register();
    InputManager::SetMode(InputManager::NO_PLAYER_MOVEMENT);
    PointerEventData e;
    static_cast<IPointerClickHandler*>(stair)->OnPointerClick(e);
    // Movement is allowed again, so the second click can be refused only because of the two
    // touches.
    InputManager::SetMode(InputManager::FULL_INTERACTION);
    Input::InjectTouch(0, TouchPhase::Began, Vec2(10, 10));
    Input::InjectTouch(1, TouchPhase::Began, Vec2(50, 10));
    static_cast<IPointerClickHandler*>(stair)->OnPointerClick(e);
    EXPECT_FALSE(targetMarker->activeSelf());
    EXPECT_EQ(player->currentTarget.get(), nullptr);
}

} // namespace
} // namespace qv
