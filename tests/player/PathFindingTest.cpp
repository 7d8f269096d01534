#include "../../bench/pathfinding/LiteralPathSearch.h"
#include "../../bench/pathfinding/PathLevels.h"
#include "platform/core/Log.h"
#include "world/GridFixture.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace qv {
namespace {

using test::GridTest;
using test::kFlatForward;
using test::kIsoForward;

// Lists `extra` as its neighbour on top of the usual ones; `extra` need not list it back.
class OneWayTile : public Tile {
    QV_COMPONENT(OneWayTile)
public:
    Tile* extra = nullptr;
    bool NeighboursByNormal(GridPos up, TileSink yield) override {
        return Tile::NeighboursByNormal(up, yield) && yield(extra);
    }
};

// Has no neighbours, like a solid block.
class SolidTile : public Tile {
    QV_COMPONENT(SolidTile)
public:
    bool NeighboursByNormal(GridPos, TileSink) override { return true; }
};

class PathFindingTest : public GridTest {
protected:
    // The path as cells, first step first.
    static std::vector<GridPos> Cells(const Player::TileStack& path) {
        std::vector<GridPos> out;
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            out.push_back((*it)->pos);
        }
        return out;
    }
    void Row(GridPos from, GridPos step, int count) {
        for (int i = 0; i < count; ++i) {
            AddTile(from + i * step);
        }
    }
};

TEST(AstarNodeTest, HeuristicIsTheStraightDistanceAndTheStartCostsOne) {
    Tile a;
    a.pos = {1, 2, 3};
    Player::AstarNode start(&a, {4, 6, 3}, nullptr);
    EXPECT_FLOAT_EQ(start.hval, 5.0f);
    EXPECT_FLOAT_EQ(start.gval, 1.0f);
    EXPECT_FLOAT_EQ(start.fval(), 6.0f);
    const Player::AstarNode next(&a, {1, 2, 3}, &start);
    EXPECT_FLOAT_EQ(next.hval, 0.0f);
    EXPECT_FLOAT_EQ(next.gval, 2.0f);
}

TEST(AstarNodeTest, UpdateGValTakesOnlyAStrictlyShorterPrecedingPath) {
    Tile a;
    Player::AstarNode root(&a, {}, nullptr);   // gval 1
    Player::AstarNode mid(&a, {}, &root);      // gval 2
    Player::AstarNode far(&a, {}, &mid);       // gval 3
    Player::AstarNode node(&a, {}, &far);      // gval 4
    Player::AstarNode sameAsFar(&a, {}, &mid); // gval 3
    node.UpdateGVal(&sameAsFar);
    EXPECT_EQ(node.precedingNode, &far);
    EXPECT_FLOAT_EQ(node.gval, 4.0f);
    node.UpdateGVal(&root);
    EXPECT_EQ(node.precedingNode, &root);
    EXPECT_FLOAT_EQ(node.gval, 2.0f);
    EXPECT_FLOAT_EQ(node.fval(), 2.0f);
}

TEST_F(PathFindingTest, PathToTheOwnTileIsEmptyAndSilent) {
    AddCamera(kFlatForward);
    Tile* here = AddTile({0, 0, 0});
    AddTile({1, 0, 0});
    Player* p = AddPlayer({0, 0, 0});
    Register();
    LogCapture log;
    const auto path = p->FindPathTo(here);
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->empty());
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(PathFindingTest, PathIsAStackWithTheFirstStepOnTop) {
    AddCamera(kFlatForward);
    Row({0, 0, 0}, {1, 0, 0}, 4);
    Player* p = AddPlayer({0, 0, 0});
    Register();
    const auto path = p->FindPathTo(World::TryGetTile(GridPos{3, 0, 0}));
    ASSERT_TRUE(path);
    EXPECT_EQ(Cells(*path), (std::vector<GridPos>{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}));
}

TEST_F(PathFindingTest, NoTileUnderThePlayerIsReported) {
    AddCamera(kFlatForward);
    Tile* t = AddTile({0, 0, 0});
    Player* p = AddPlayer({5, 0, 0});
    Register();
    LogCapture log;
    EXPECT_FALSE(p->FindPathTo(t));
    EXPECT_EQ(log.Texts(LogLevel::Info),
              (std::vector<std::string>{"could not retrieve player position"}));
}

TEST_F(PathFindingTest, UnreachableDestinationsAreReported) {
    AddCamera(kFlatForward);
    AddTile({0, 0, 0});
    Tile* island = AddTile({3, 0, 0});
    Tile* solid = AddTile<SolidTile>({1, 0, 0}); // next to the player, but has no neighbours
    Player* p = AddPlayer({0, 0, 0});
    Register();
    for (Tile* destination : {island, static_cast<Tile*>(solid)}) {
        LogCapture log;
        EXPECT_FALSE(p->FindPathTo(destination));
        EXPECT_EQ(log.Texts(LogLevel::Info), (std::vector<std::string>{"No path found."}));
    }
}

TEST_F(PathFindingTest, AOneWayNeighbourIsNeverSteppedTo) {
    AddCamera(kFlatForward);
    auto* start = AddTile<OneWayTile>({0, 0, 0});
    Tile* far = AddTile({5, 0, 0});
    Row({0, 0, 1}, {1, 0, 0}, 6); // the long way round
    Player* p = AddPlayer({0, 0, 0});
    Register();
    start->extra = far; // the start lists `far`, but `far` does not list the start
    const auto path = p->FindPathTo(far);
    ASSERT_TRUE(path);
    EXPECT_EQ(path->size(), 7u); // along z = 1 and back, not the one-way jump
    EXPECT_EQ(Cells(*path).front(), (GridPos{0, 0, 1}));
}

struct TieCase {
    const char* name;
    GridPos goal;
    GridPos first; // both routes have equal fval; the neighbour entered first wins
};

class TieBreakTest : public PathFindingTest, public ::testing::WithParamInterface<TieCase> {};

TEST_P(TieBreakTest, EqualFvalsGoToTheNodeThatEnteredOpenFirst) {
    const TieCase& c = GetParam();
    AddCamera(kFlatForward);
    AddTile({0, 0, 0});
    for (GridPos cell :
         {GridPos{-1, 0, 0}, GridPos{1, 0, 0}, GridPos{0, 0, -1}, GridPos{0, 0, 1},
          GridPos{-1, 0, -1}, GridPos{1, 0, -1}, GridPos{-1, 0, 1}, GridPos{1, 0, 1}}) {
        AddTile(cell);
    }
    Player* p = AddPlayer({0, 0, 0});
    Register();
    const auto path = p->FindPathTo(World::TryGetTile(c.goal));
    ASSERT_TRUE(path);
    EXPECT_EQ(Cells(*path), (std::vector<GridPos>{c.first, c.goal}));
}

// Neighbours enter open in the order -x, +x, -z, +z.
INSTANTIATE_TEST_SUITE_P(Corners, TieBreakTest,
                         ::testing::Values(TieCase{"MinusXMinusZ", {-1, 0, -1}, {-1, 0, 0}},
                                           TieCase{"PlusXMinusZ", {1, 0, -1}, {1, 0, 0}},
                                           TieCase{"MinusXPlusZ", {-1, 0, 1}, {-1, 0, 0}},
                                           TieCase{"PlusXPlusZ", {1, 0, 1}, {1, 0, 0}}),
                         [](const auto& p) { return p.param.name; });

TEST_F(PathFindingTest, ALineOfSightStepCountsAsOneStep) {
    AddCamera(kIsoForward);
    // A lower floor that looks joined to the upper one: (1, 0, 0) seen along (1, -1, 1) is
    // the same screen spot as (4, -3, 3).
    AddTile({0, 0, 0});
    Row({4, -3, 3}, {1, 0, 0}, 3);
    Player* p = AddPlayer({0, 0, 0});
    Register();
    const auto path = p->FindPathTo(World::TryGetTile(GridPos{6, -3, 3}));
    ASSERT_TRUE(path);
    EXPECT_EQ(Cells(*path), (std::vector<GridPos>{{4, -3, 3}, {5, -3, 3}, {6, -3, 3}}));
}

TEST_F(PathFindingTest, TheSameLevelSeenFlatHasNoLineOfSightSteps) {
    AddCamera(kFlatForward);
    AddTile({0, 0, 0});
    Tile* far = AddTile({4, -3, 3});
    Player* p = AddPlayer({0, 0, 0});
    Register();
    LogCapture log;
    EXPECT_FALSE(p->FindPathTo(far));
}

// The search must give exactly the results of the plain list search, ties and all.
class SamePathsTest : public PathFindingTest {
protected:
    Player* Load(const bench::PathLevel& level) {
        AddCamera(kIsoForward);
        for (GridPos cell : level.cells) {
            AddTile(cell);
        }
        Player* p = AddPlayer(level.start);
        Register();
        return p;
    }
};

TEST_F(SamePathsTest, TypicalLevelEveryDestination) {
    const bench::PathLevel level = bench::TypicalLevel();
    Player* p = Load(level);
    LogCapture log;
    int reached = 0;
    for (GridPos cell : level.cells) {
        Tile* d = World::TryGetTile(cell);
        const auto fast = p->FindPathTo(d);
        EXPECT_EQ(fast, bench::LiteralFindPathTo(*p, d)) << "to " << cell.ToString();
        reached += fast ? 1 : 0;
    }
    // The level joins its terraces through the line of sight, and has walls.
    EXPECT_GT(reached, 20);
    EXPECT_LT(reached, static_cast<int>(level.cells.size()));
}

TEST_F(SamePathsTest, SmallStressLevelFromSeveralStarts) {
    const bench::PathLevel level = bench::StressLevel(40);
    Player* p = Load(level);
    LogCapture log;
    for (size_t s = 0; s < level.cells.size(); s += level.cells.size() / 5) {
        p->transform().SetPosition(test::ToVec3(level.cells[s]) + Vec3(0, 1, 0));
        for (size_t g = 3; g < level.cells.size(); g += level.cells.size() / 7) {
            Tile* d = World::TryGetTile(level.cells[g]);
            EXPECT_EQ(p->FindPathTo(d), bench::LiteralFindPathTo(*p, d))
                << level.cells[s].ToString() << " to " << level.cells[g].ToString();
        }
    }
}

// Random terraced levels seen from every step of the camera's turn and flat, with tiles taken
// away, destroyed and added between searches: the neighbour lists a search keeps must never
// outlive the grid or the view they were read with.
TEST_F(SamePathsTest, RandomLevelsAtEveryCameraStepAndAfterEveryChange) {
    std::mt19937 rng(2024);
    const auto pick = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(rng);
    };
    // The four isometric steps with the flat view between; the grid changes while the last
    // one is shown.
    const Vec3 views[] = {kIsoForward, glm::normalize(Vec3(-1, -1, 1)), kFlatForward,
                          glm::normalize(Vec3(-1, -1, -1)), glm::normalize(Vec3(1, -1, -1))};
    LogCapture log;
    int found = 0;
    for (int level = 0; level < 4; ++level) {
        engine_.reset();
        engine_ = std::make_unique<Engine>(&clock_);
        scene().CreateObject("World")->AddComponent<World>();
        scene().CreateObject("InputManager")->AddComponent<InputManager>();
        Camera* cam = AddCamera(kIsoForward);
        std::vector<GridPos> cells;
        for (int x = 0; x < 9; ++x) {
            for (int z = 0; z < 9; ++z) {
                // Terraces with holes, which the isometric view joins across their steps.
                if (pick(0, 6) == 0) {
                    continue;
                }
                const int h = x / 3 + (pick(0, 9) == 0 ? 1 : 0);
                cells.push_back({x, h, z});
                if (pick(0, 7) == 0) {
                    cells.push_back({x, h + 2, z}); // a wall or roof above
                }
            }
        }
        for (GridPos c : cells) {
            AddTile(c);
        }
        Player* p = AddPlayer(cells.front());
        Register();
        const auto compare = [&](const std::string& when) {
            for (int k = 0; k < 25; ++k) {
                Tile* d = World::TryGetTile(
                    cells[static_cast<size_t>(pick(0, static_cast<int>(cells.size()) - 1))]);
                if (!d) {
                    continue; // taken away
                }
                const auto path = p->FindPathTo(d);
                ASSERT_EQ(path, bench::LiteralFindPathTo(*p, d))
                    << "level " << level << ", " << when << ", to " << d->pos.ToString();
                found += path && !path->empty() ? 1 : 0;
            }
        };
        for (int round = 0; round < 6; ++round) {
            for (int v = 0; v < 5; ++v) {
                cam->transform().SetRotation(LookRotation(
                    views[v], std::abs(views[v].y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0)));
                compare("round " + std::to_string(round) + ", view " + std::to_string(v));
            }
            // Between rounds the grid changes three ways.
            Tile* gone = World::TryGetTile(
                cells[static_cast<size_t>(pick(1, static_cast<int>(cells.size()) - 1))]);
            if (gone) {
                gone->DeRegister();
            }
            Tile* destroyed = World::TryGetTile(
                cells[static_cast<size_t>(pick(1, static_cast<int>(cells.size()) - 1))]);
            if (destroyed) {
                scene().DestroyImmediate(destroyed->gameObject());
            }
            const GridPos added{pick(0, 8), pick(0, 5), pick(0, 8)};
            if (!World::TryGetTile(added)) {
                AddTile(added);
                cells.push_back(added);
                Register();
            }
            // Still seen the same way: only the grid changed.
            compare("round " + std::to_string(round) + ", after the change");
            // The player moves on to another tile still there.
            for (GridPos c : cells) {
                if (World::TryGetTile(c) && pick(0, 3) == 0) {
                    p->transform().SetPosition(test::ToVec3(c) + Vec3(0, 1, 0));
                    break;
                }
            }
        }
    }
    // Most searches find a path, or the comparison shows little.
    EXPECT_GT(found, 600);
}

} // namespace
} // namespace qv
