// A death before anything was done in a shipped level: there is no undo snapshot of the level's
// start, so the level loads again from its file and the game goes on from there.
#include "app/Modules.h"
#include "input/InputManager.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/Preferences.h"
#include "player/Player.h"
#include "support/GameSceneFixture.h"
#include "world/Tile.h"
#include "world/World.h"

#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace qv {
namespace {

struct DeathCase {
    const char* name;
    // Kills the player standing on the level's start tile.
    void (*kill)(Player& player, Tile& floor);
};

void PrintTo(const DeathCase& c, std::ostream* os) {
    *os << c.name;
}

const DeathCase kDeaths[] = {
    {"fall",
     [](Player& player, Tile&) {
         // With no tile anywhere there is nothing to land on, in the grid or in the picture.
         std::vector<Tile*> tiles;
         World::grid().ForEach([&](GridPos, Tile* t) { tiles.push_back(t); });
         for (Tile* t : tiles) {
             t->DeRegister();
             t->gameObject()->SetActive(false);
         }
         player.TryFall();
     }},
    {"collision",
     [](Player& player, Tile& floor) {
         player.transform().SetPosition(floor.transform().position());
         player.CheckForCollision();
     }},
};

class LevelDeathTest : public test::GameSceneTest, public ::testing::WithParamInterface<DeathCase> {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        // The first start of an installation greets in the error log; this is not that start.
        Preferences::SetInt("said_hello", 1);
        ASSERT_TRUE(SceneManager::LoadBuildList());
        ASSERT_TRUE(SceneManager::LoadSceneNow("Tut_1"));
        Step(); // tiles register
        ASSERT_TRUE(Player::instance);
    }
    static int TileCount() {
        int n = 0;
        World::grid().ForEach([&](GridPos, Tile*) { ++n; });
        return n;
    }
};

TEST_P(LevelDeathTest, ADeathBeforeAnyMoveLoadsTheLevelAgain) {
    Player* first = Player::instance.get();
    const Vec3 start = first->transform().position();
    const int tiles = TileCount();
    Tile* floor = first->TryGetCurrentTile();
    ASSERT_TRUE(floor);
    ASSERT_TRUE(World::undoStack.empty());

    GetParam().kill(*first, *floor);
    ASSERT_TRUE(first->dead);
    const Handle<Player> dying(first);
    for (float t = 0; t < 6.0f && dying; t += kStep) {
        Step();
    }
    ASSERT_FALSE(dying) << "the level was not loaded again";
    Step(); // the new level's first frame

    EXPECT_FALSE(log_.Contains("Reset called on empty undo stack."));
    EXPECT_TRUE(log_.Texts(LogLevel::Error).empty());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Tut_1");
    Player* again = Player::instance.get();
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->dead);
    EXPECT_LT(glm::distance(again->transform().position(), start), 1e-4f);
    EXPECT_EQ(TileCount(), tiles);
    EXPECT_EQ(InputManager::stack,
              std::vector<InputManager::InputMode>{InputManager::FULL_INTERACTION});
    EXPECT_TRUE(InputManager::MayNavigate());
}

INSTANTIATE_TEST_SUITE_P(Deaths, LevelDeathTest, ::testing::ValuesIn(kDeaths),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace qv
