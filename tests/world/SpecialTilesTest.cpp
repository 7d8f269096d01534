/*
 * Checks three kinds of special tile against the grid, the pathfinder and pointer input: one that
 * can't be entered, one that acts like a plain tile, and one that ends the level. Tests add their
 * tiles and player first, then call Register, and only then ask for neighbours, paths or clicks.
 * The goal tests extend the same fixture but call OnPlayerEnter directly instead of walking a
 * player there, and read the result from the returned hold time, the overlay's screen and the
 * shared InputManager mode.
 */
#include "input/MarkerFixture.h"
#include "platform/core/Log.h"
#include "progression/GameOverUI.h"
#include "world/BlockingTile.h"
#include "world/VirtualTile.h"
#include "world/WinTile.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace qv {
namespace {

using test::kFlatForward;
using test::MarkerTest;
using Tiles = std::vector<Tile*>;

class SpecialTilesTest : public MarkerTest {
protected:
    void SetUp() override {
        MarkerTest::SetUp();
        AddCamera(kFlatForward);
    }
    // The call goes through the handler interface, with a default event that names no hit object.
    static void Click(Tile* t) {
        PointerEventData e;
        static_cast<IPointerClickHandler*>(t)->OnPointerClick(e);
    }
};

TEST_F(SpecialTilesTest, ABlockingTileHasNoNeighboursForAnyGravity) {
    BlockingTile* block = AddTile<BlockingTile>({0, 0, 0});
    // All six sides are filled, so an empty answer can't come from empty surroundings.
    for (GridPos d : {GridPos{1, 0, 0}, GridPos{-1, 0, 0}, GridPos{0, 1, 0}, GridPos{0, -1, 0},
                      GridPos{0, 0, 1}, GridPos{0, 0, -1}}) {
        AddTile(d);
    }
    AddPlayer({1, 0, 0});
    Register();
    for (GridPos up : {GridPos{0, 1, 0}, GridPos{0, -1, 0}, GridPos{1, 0, 0}, GridPos{-1, 0, 0},
                       GridPos{0, 0, 1}, GridPos{0, 0, -1}}) {
        EXPECT_TRUE(block->GetNeighboursByNormal(up).empty()) << up.ToString();
    }
}

TEST_F(SpecialTilesTest, NoWalkEndsOnOrPassesABlockingTile) {
    Tile* west = AddTile({0, 0, 0});
    BlockingTile* block = AddTile<BlockingTile>({1, 0, 0});
    // In this row of three the block is the only link from west to east, so a path to east would
    // have to cross it.
    Tile* east = AddTile({2, 0, 0});
    Player* player = AddPlayer({0, 0, 0});
    Register();
    // The west tile sees the block, but the step needs both ways.
    EXPECT_EQ(west->GetNeighboursByNormal({0, 1, 0}), (Tiles{block}));
    EXPECT_FALSE(player->FindPathTo(block).has_value());
    EXPECT_FALSE(player->FindPathTo(east).has_value());
}

TEST_F(SpecialTilesTest, ABlockingTileOnTopMakesItsTileAWall) {
    Tile* here = AddTile({0, 0, 0});
    AddTile({1, 0, 0});
    // With up at +y this is the cell on top of (1, 0, 0). It takes that tile out of the neighbours
    // of (0, 0, 0), although the two lie level and side by side, and the block doesn't appear in
    // its place.
    AddTile<BlockingTile>({1, 1, 0});
    AddPlayer({0, 0, 0});
    Register();
    EXPECT_TRUE(here->GetNeighboursByNormal({0, 1, 0}).empty());
}

TEST_F(SpecialTilesTest, ABlockingTileTakesNoTapsAndNoHovers) {
    AddTile({0, 0, 0});
    BlockingTile* block = AddTile<BlockingTile>({1, 0, 0});
    Player* player = AddPlayer({0, 0, 0});
    Register();
    // Previews are switched on so that a hidden hover marker is due to the tile and not to the
    // setting.
    HoverIndicator::previewInteraction = true;
    PointerEventData e;
    Click(block);
    static_cast<IPointerEnterHandler*>(block)->OnPointerEnter(e);
    EXPECT_FALSE(targetMarker->activeSelf());
    EXPECT_FALSE(hoverMarker->activeSelf());
    EXPECT_EQ(player->currentTarget.get(), nullptr);
    // Leaving it leaves a marker shown elsewhere alone.
    hover->Show(Vec3(0, 0.51f, 0), Vec3(0, 1, 0));
    static_cast<IPointerExitHandler*>(block)->OnPointerExit(e);
    EXPECT_TRUE(hoverMarker->activeSelf());
}

TEST_F(SpecialTilesTest, AVirtualTileIsAPlainTile) {
    Tile* here = AddTile({0, 0, 0});
    VirtualTile* stand = AddTile<VirtualTile>({1, 0, 0});
    Player* player = AddPlayer({0, 0, 0});
    Register();
    EXPECT_EQ(World::TryGetTile(GridPos{1, 0, 0}), stand);
    EXPECT_EQ(here->GetNeighboursByNormal({0, 1, 0}), (Tiles{stand}));
    EXPECT_EQ(stand->GetNeighboursByNormal({0, 1, 0}), (Tiles{here}));
    EXPECT_FLOAT_EQ(stand->OnPlayerEnter(), 0.0f);
    Click(stand);
    EXPECT_EQ(player->currentTarget.get(), stand);
}

class WinTileTest : public SpecialTilesTest {
protected:
    void SetUp() override {
        SpecialTilesTest::SetUp();
        RegisterGameOverUI();
        goal = AddTile<WinTile>({0, 0, 0}, "Goal");
        Register();
    }
    // Builds the overlay with its screen hidden, so a screen seen active later was shown by the
    // goal. The screen is assigned before the component is attached, so it is in place for
    // whatever attaching runs. The object takes over the component, and the returned pointer
    // doesn't own it.
    GameOverUI* AddOverlay() {
        SceneObject* root = scene().CreateObject("Overlay");
        screen = scene().CreateObject("Screen", &root->transform());
        screen->SetActive(false);
        auto ui = std::make_unique<GameOverUI>();
        ui->gOScreen = screen;
        LogCapture quiet; // no symbol here; the overlay tests cover it
        return static_cast<GameOverUI*>(root->AttachComponent(std::move(ui)));
    }
    WinTile* goal = nullptr;
    SceneObject* screen = nullptr;
};

TEST_F(WinTileTest, EnteringTheGoalShowsTheOverlayAndHoldsThePlayerOneSecond) {
    AddOverlay();
    // Mode and screen are put back before each entry, so a goal that reacted just the first time
    // would fail the second round.
    for (int entry = 0; entry < 2; ++entry) { // once per entry
        InputManager::SetMode(InputManager::FULL_INTERACTION);
        screen->SetActive(false);
        EXPECT_FLOAT_EQ(goal->OnPlayerEnter(), 1.0f);
        EXPECT_TRUE(screen->activeSelf());
        EXPECT_EQ(InputManager::GetMode(), InputManager::NO_PLAYER_MOVEMENT);
    }
}

TEST_F(WinTileTest, ALevelWithoutTheOverlaySaysSoAndStillHolds) {
    LogCapture log;
    EXPECT_FLOAT_EQ(goal->OnPlayerEnter(), 1.0f);
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{"WinTile Goal reached, but the level has no GameOverUI"}));
    EXPECT_EQ(InputManager::GetMode(), InputManager::NO_PLAYER_MOVEMENT);
}

TEST_F(WinTileTest, AnyRestoreHidesTheOverlayAndFreesInput) {
    AddOverlay();
    // Gives Undo a record to restore, taken before the goal is entered.
    World::UndoStackPush(false);
    goal->OnPlayerEnter();
    World::Undo();
    EXPECT_FALSE(screen->activeSelf());
    EXPECT_EQ(InputManager::GetMode(), InputManager::FULL_INTERACTION);
}

} // namespace
} // namespace qv
