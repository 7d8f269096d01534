/*
 * Checks the hash table behind the world grid against a std::map that receives the same sets and
 * erases, and checks the bounds it reports. The tiles serve just as distinct pointers to store,
 * and the table under test is a local one, separate from the world's own grid.
 */
#include "world/TileGrid.h"
#include "world/GridFixture.h"

#include <gtest/gtest.h>
#include <map>
#include <tuple>

namespace qv {
namespace {

using test::GridTest;

// Orders cells by x, then y, then z, which std::map needs for its keys.
struct CellLess {
    bool operator()(GridPos a, GridPos b) const {
        return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
    }
};

// The table must answer exactly as a plain map through growth and erasures, whatever the
// probe runs look like: a long random sequence of sets and erases over a small cube of cells.
TEST_F(GridTest, TileGridAnswersAsAPlainMapThroughGrowthAndErasure) {
    std::vector<Tile*> tiles;
    for (int i = 0; i < 8; ++i) {
        tiles.push_back(AddTile({100 + i, 0, 0}));
    }
    TileGrid grid;
    std::map<GridPos, Tile*, CellLess> model;
    std::uint32_t seed = 12345;
    // The fixed seed repeats the same sequence on each run. The shift drops the low bits, which
    // repeat after short periods in a generator of this kind.
    const auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int step = 0; step < 20000; ++step) {
        // Coordinates run from -6 to 5, giving 12 * 12 * 12 = 1728 cells, so 20000 steps hit the
        // same cells again and again. Braces evaluate left to right, which keeps the draws in a
        // fixed order.
        const GridPos cell{static_cast<int>(next(12)) - 6, static_cast<int>(next(12)) - 6,
                           static_cast<int>(next(12)) - 6};
        // About a third of the steps erase, often a cell that is already empty.
        if (next(3) == 0) {
            grid.Erase(cell);
            model.erase(cell);
        } else {
            Tile* t = tiles[next(8)];
            grid.Set(cell, t);
            model[cell] = t;
        }
        if (step % 997 == 0) {
            ASSERT_EQ(grid.size(), model.size());
            // Reaches one cell past the filled range on both sides, so cells that were never set
            // are looked up too.
            for (int x = -7; x <= 6; ++x) {
                for (int y = -7; y <= 6; ++y) {
                    for (int z = -7; z <= 6; ++z) {
                        const auto it = model.find({x, y, z});
                        ASSERT_EQ(grid.Find({x, y, z}), it == model.end() ? nullptr : it->second)
                            << GridPos{x, y, z}.ToString() << " at step " << step;
                    }
                }
            }
            std::map<GridPos, Tile*, CellLess> seen;
            grid.ForEach([&seen](GridPos c, Tile* t) { seen[c] = t; });
            ASSERT_EQ(seen, model);
        }
    }
}

TEST_F(GridTest, TileGridBoundsCoverEveryCellEverFilled) {
    TileGrid grid;
    GridPos lo, hi;
    EXPECT_FALSE(grid.Bounds(lo, hi));
    Tile* t = AddTile({0, 0, 0});
    grid.Set({-3, 2, 9}, t);
    grid.Set({4, -1, 0}, t);
    // Erasing doesn't shrink the bounds: the 4 in hi and the -1 and 0 in lo still come from this
    // cell.
    grid.Erase({4, -1, 0});
    ASSERT_TRUE(grid.Bounds(lo, hi));
    EXPECT_EQ(lo, (GridPos{-3, -1, 0}));
    EXPECT_EQ(hi, (GridPos{4, 2, 9}));
}

} // namespace
} // namespace qv
