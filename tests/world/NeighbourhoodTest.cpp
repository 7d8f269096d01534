#include "world/GridFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace qv {
namespace {

using test::GridTest;
using test::kFlatForward;
using test::kIsoForward;

// Fills its own cell and the one below, as a stair does.
class TwoCellTile : public Tile {
    QV_COMPONENT(TwoCellTile)
public:
    void RegisterPosition() override {
        Tile::RegisterPosition();
        World::RegisterTile(this, pos - GridPos{0, 1, 0});
    }
    void DeRegister() override {
        Tile::DeRegister();
        World::DeRegisterTile(this, pos - GridPos{0, 1, 0});
    }
};

class NeighbourhoodTest : public GridTest {
protected:
    // Everything a sequence yields, empty entries included.
    std::vector<Tile*> InDirection(Tile* from, GridPos direction) {
        std::vector<Tile*> out;
        from->GetNeighborInDirection(from->pos, direction, [&out](Tile* t) {
            out.push_back(t);
            return true;
        });
        return out;
    }
    std::vector<Tile*> Raw(Tile* from, GridPos up = {0, 1, 0}) {
        std::vector<Tile*> out;
        from->NeighboursByNormal(up, [&out](Tile* t) {
            out.push_back(t);
            return true;
        });
        return out;
    }
    using Tiles = std::vector<Tile*>;
};

TEST_F(NeighbourhoodTest, FlatViewYieldsTheFourOrdinaryNeighboursInAxisOrder) {
    AddCamera(kFlatForward);
    Tile* centre = AddTile({0, 0, 0});
    Tile* west = AddTile({-1, 0, 0});
    Tile* east = AddTile({1, 0, 0});
    Tile* south = AddTile({0, 0, -1});
    Tile* north = AddTile({0, 0, 1});
    AddTile({1, -1, 1}); // would be seen as adjacent in the isometric view
    AddTile({2, -1, 1});
    AddPlayer({0, 0, 0});
    Register();
    EXPECT_EQ(centre->GetNeighboursByNormal({0, 1, 0}), (Tiles{west, east, south, north}));
}

TEST_F(NeighbourhoodTest, EmptyCellsGiveEmptyEntriesThatTheListDrops) {
    AddCamera(kFlatForward);
    Tile* centre = AddTile({0, 0, 0});
    Tile* east = AddTile({1, 0, 0});
    AddPlayer({0, 0, 0});
    Register();
    EXPECT_EQ(Raw(centre), (Tiles{nullptr, east, nullptr, nullptr}));
    EXPECT_EQ(centre->GetNeighboursByNormal({0, 1, 0}), (Tiles{east}));
}

TEST_F(NeighbourhoodTest, ACoveredNextCellIsAWallButATwoCellTileIsANeighbour) {
    AddCamera(kFlatForward);
    Tile* centre = AddTile({0, 0, 0});
    AddTile({1, 0, 0});
    AddTile({1, 1, 0});                             // on top of the east neighbour
    Tile* stair = AddTile<TwoCellTile>({-1, 1, 0}); // fills (-1, 1, 0) and (-1, 0, 0)
    AddPlayer({0, 0, 0});
    Register();
    EXPECT_EQ(InDirection(centre, {1, 0, 0}), Tiles{});       // a wall yields nothing at all
    EXPECT_EQ(InDirection(centre, {-1, 0, 0}), Tiles{stair}); // the upper cell is its own
}

struct AxisCase {
    const char* name;
    GridPos up;
    std::vector<GridPos> expected; // cells, in yield order
};

class AxisTest : public NeighbourhoodTest, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(AxisTest, DirectionsRunAcrossTheUpAxis) {
    const AxisCase& c = GetParam();
    AddCamera(kFlatForward);
    Tile* centre = AddTile({0, 0, 0});
    for (GridPos d : {GridPos{1, 0, 0}, GridPos{0, 1, 0}, GridPos{0, 0, 1}}) {
        AddTile(d);
        AddTile(-d);
    }
    AddPlayer({0, 0, 0}, c.up);
    Register();
    std::vector<GridPos> cells;
    for (Tile* t : centre->GetNeighboursByNormal(c.up)) {
        cells.push_back(t->pos);
    }
    EXPECT_EQ(cells, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Axes, AxisTest,
    ::testing::Values(AxisCase{"UpX", {1, 0, 0}, {{0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}}},
                      AxisCase{"UpY", {0, 1, 0}, {{-1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, 1}}},
                      AxisCase{"UpZ", {0, 0, 1}, {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}}},
                      AxisCase{
                          "DownY", {0, -1, 0}, {{-1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, 1}}}),
    [](const auto& p) { return p.param.name; });

// The isometric camera looks along (1, -1, 1): moving +x or +z goes away from the camera
// (s >= 0), -x or -z towards it (s < 0). Along +x the scan candidates are (1 + i, -i, i).
class IsoTest : public NeighbourhoodTest {
protected:
    void SetUp() override {
        NeighbourhoodTest::SetUp();
        AddCamera(kIsoForward);
        centre = AddTile({0, 0, 0}, "Centre");
        AddPlayer({0, 0, 0});
    }
    Tile* centre = nullptr;
};

TEST_F(IsoTest, AwayFromTheCameraTheOrdinaryCellIsScannedFirstAndYieldedTwice) {
    Tile* east = AddTile({1, 0, 0});
    Register();
    EXPECT_EQ(InDirection(centre, {1, 0, 0}), (Tiles{east, east}));
    EXPECT_EQ(centre->GetNeighboursByNormal({0, 1, 0}), (Tiles{east, east}));
}

TEST_F(IsoTest, AwayFromTheCameraALowerTileOnTheLineOfSightIsFound) {
    Tile* far = AddTile({4, -3, 3}, "Far"); // i = 3
    AddTile({6, -5, 5});                    // i = 5, behind it
    Register();
    // The scan finds the nearest, then the empty ordinary cell adds an empty entry.
    EXPECT_EQ(InDirection(centre, {1, 0, 0}), (Tiles{far, nullptr}));
}

TEST_F(IsoTest, TowardsTheCameraTheFarthestCellIsScannedFirst) {
    Tile* front = AddTile({-6, 5, -5}, "Front"); // i = -5, nearest the camera
    AddTile({-3, 2, -2}, "Back");                // i = -2
    Tile* west = AddTile({-1, 0, 0}, "West");
    Register();
    EXPECT_EQ(InDirection(centre, {-1, 0, 0}), (Tiles{front, west}));
}

TEST_F(IsoTest, NeighbourListKeepsScanBeforeOrdinaryForEveryDirection) {
    Tile* westFront = AddTile({-3, 2, -2}, "WestFront"); // -x, i = -2
    Tile* west = AddTile({-1, 0, 0}, "West");
    Tile* eastFar = AddTile({3, -2, 2}, "EastFar");        // +x, i = 2
    Tile* southFront = AddTile({-2, 2, -3}, "SouthFront"); // -z, i = -2
    Tile* north = AddTile({0, 0, 1}, "North");
    Register();
    EXPECT_EQ(centre->GetNeighboursByNormal({0, 1, 0}),
              (Tiles{westFront, west, eastFar, southFront, north, north}));
}

TEST_F(IsoTest, ATileOnTheShiftedStartCellEndsTheScan) {
    AddTile({4, -3, 3}, "Far");   // i = 3
    AddTile({2, -1, 2}, "Ledge"); // p + o + up for i = 2
    Register();
    EXPECT_EQ(InDirection(centre, {1, 0, 0}), (Tiles{nullptr}));
}

TEST_F(IsoTest, ACoveredCandidateEndsTheScanUnlessItFillsBothCells) {
    AddTile({4, -3, 3}, "Far");                              // i = 3
    AddTile({4, -2, 3}, "Cover");                            // on top of it
    Tile* stair = AddTile<TwoCellTile>({3, -1, 2}, "Stair"); // fills (3, -1, 2) and (3, -2, 2)
    Register();
    // i = 2: the candidate (3, -2, 2) has the stair's upper cell on top, which is the stair.
    EXPECT_EQ(InDirection(centre, {1, 0, 0}), (Tiles{stair, nullptr}));
    stair->DeRegister();
    EXPECT_EQ(InDirection(centre, {1, 0, 0}), (Tiles{nullptr}));
}

TEST_F(IsoTest, TowardsTheCameraASideTileAcrossTheSightLineEndsTheScan) {
    // Along -x the candidates are (-1 + i, -i, i); m = (1, 0, 1) puts the side cell at (i, -i, i +
    // 1).
    Tile* front = AddTile({-3, 2, -2}, "Front"); // i = -2
    Tile* side = AddTile({-2, 2, -1}, "Side");   // q + m for i = -2
    Register();
    EXPECT_EQ(InDirection(centre, {-1, 0, 0}), (Tiles{nullptr}));
    // A side tile that also fills the cell above itself lets the scan go on.
    side->DeRegister();
    AddTile<TwoCellTile>({-2, 3, -1}, "SideStair"); // fills (-2, 3, -1) and (-2, 2, -1)
    Register();
    EXPECT_EQ(InDirection(centre, {-1, 0, 0}), (Tiles{front, nullptr}));
}

TEST_F(IsoTest, AwayFromTheCameraTheSideTestDoesNotApply) {
    Tile* far = AddTile({3, -2, 2}, "Far"); // +x, i = 2
    AddTile({4, -2, 3}, "Side");            // q + m for i = 2
    Register();
    EXPECT_EQ(InDirection(centre, {1, 0, 0}), (Tiles{far, nullptr}));
}

TEST_F(IsoTest, AnotherDiagonalFlipsWhichDirectionsScanTowardsTheCamera) {
    // Looking along (-1, -1, -1): +x now runs towards the camera, candidates (1 - i, -i, -i).
    scene().DestroyImmediate(Camera::main()->gameObject());
    AddCamera(glm::normalize(Vec3(-1, -1, -1)));
    Tile* tile = AddTile({5, 5, 5}, "Probe");                  // takes the new camera
    Tile* front = AddTile({5 + 1 + 3, 5 + 3, 5 + 3}, "Front"); // i = -3
    AddPlayer({5, 5, 5});
    Register();
    EXPECT_EQ(InDirection(tile, {1, 0, 0}), (Tiles{front, nullptr}));
}

TEST_F(IsoTest, TheSequenceIsProducedLazily) {
    Tile* far = AddTile({4, -3, 3}, "Far");
    Register();
    // A consumer that changes the grid after the first entry sees the change in the next one:
    // the ordinary cell is now covered and yields nothing instead of an empty entry.
    std::vector<Tile*> seen;
    centre->GetNeighborInDirection(centre->pos, {1, 0, 0}, [&](Tile* t) {
        seen.push_back(t);
        if (seen.size() == 1) {
            AddTile({1, 1, 0}, "Dropped")->RegisterPosition();
        }
        return true;
    });
    EXPECT_EQ(seen, (Tiles{far}));
    // A consumer that stops reads no more.
    seen.clear();
    const bool finished = centre->NeighboursByNormal({0, 1, 0}, [&](Tile* t) {
        seen.push_back(t);
        return false;
    });
    EXPECT_FALSE(finished);
    EXPECT_EQ(seen, (Tiles{nullptr}));
}

TEST_F(IsoTest, NearlyIsometricCamerasUseOnlyOrdinaryNeighbours) {
    scene().DestroyImmediate(Camera::main()->gameObject());
    AddCamera(glm::normalize(Vec3(1, -1, 1.001f)));
    Tile* tile = AddTile({10, 0, 0}, "Probe");
    AddTile({14, -3, 3}, "Far");
    AddPlayer({10, 0, 0});
    Register();
    EXPECT_EQ(InDirection(tile, {1, 0, 0}), (Tiles{nullptr}));
}

} // namespace
} // namespace qv
