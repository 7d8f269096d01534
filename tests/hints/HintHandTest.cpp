// Where the hand of a hint points in a shipped level: a tap hint points at the middle of the
// face the player taps, not at the middle of the cube under it.
#include "hints/HintButton.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "solver/SolverRegistry.h"
#include "tutorial/TutorialFixture.h"
#include "world/Tile.h"
#include "world/World.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

class HintHandTest : public TutorialTest {};

TEST_F(HintHandTest, ATapHintPointsAtTheFaceThePlayerTaps) {
    int checked = 0;
    for (const char* level : {"Tut_1", "Tut_2", "Tele_1"}) {
        SCOPED_TRACE(level);
        LoadLevel(level);
        Wait(1.0f); // the view has settled; no tutorial hand yet
        HintButton* hints = HintButton::instance.get();
        ASSERT_TRUE(hints);
        hints->Show();
        if (hints->shown() != HintButton::Shown::Action) {
            continue; // this build wrote no table for the level
        }
        const std::vector<std::string> words = SolverRegistry::Words(hints->action());
        ASSERT_EQ(words.size(), 4u) << hints->action();
        ASSERT_EQ(words[0], "tap") << "the level's first move is a tap";
        const GridPos cell{std::stoi(words[1]), std::stoi(words[2]), std::stoi(words[3])};
        Tile* tile = World::TryGetTile(cell);
        ASSERT_TRUE(tile);
        Step(); // the hand's first round places it

        // A tap where the finger is lands on the tile's top face, at its middle; a tap at the
        // cube's centre on the screen would land on a side face.
        const Camera* cam = Camera::main();
        const Vec2 finger = TapIndicator::instance->screenPoint();
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(cam->ScreenPointToRay(finger), hit));
        bool onTile = false;
        for (Transform* t = hit.transform(); t; t = t->parent()) {
            onTile = onTile || t == &tile->transform();
        }
        EXPECT_TRUE(onTile) << "the tap lands on " << hit.gameObject()->path();
        EXPECT_GT(hit.normal.y, 0.99f) << "not on the top face";
        // A plate stands a little proud of its cube's face; the finger is on the plate's top.
        const Vec3 centre = tile->transform().position();
        EXPECT_NEAR(hit.point.x, centre.x, 0.1f);
        EXPECT_NEAR(hit.point.z, centre.z, 0.1f);
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no level had a hint table";
}

} // namespace
} // namespace qv::test
