// Where the hand of a hint points in a shipped level: a tap hint points at the middle of the
// face the player taps, not at the middle of the cube under it.
#include "hints/HintButton.h"
#include "localization/LocalizedString.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/PointerEvents.h"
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

// The hint button's hand carries the same line as the tutorials' for what it points at: walk
// for a tile, use for the teleport button.
TEST_F(HintHandTest, TheHintsLineSaysWhatTheHandPointsAt) {
    LoadLevel("Tele_1");
    scene().Find("Tele0")->SetActive(false); // no tutorial hand over the button
    Wait(1.0f);
    HintButton* hints = HintButton::instance.get();
    ASSERT_TRUE(hints);
    const auto line = [] {
        const TapIndicator* hand = TapIndicator::instance.get();
        if (!hand || !hand->tapLabel || !hand->tapLabel->activeSelf()) {
            return std::string();
        }
        const LocalizedString* s = hand->tapLabel->GetComponent<LocalizedString>();
        return s ? s->key : std::string("no key");
    };
    // The first two hints are the plates, the third the jump home.
    for (int tap = 0; tap < 2; ++tap) {
        hints->Show();
        ASSERT_EQ(hints->shown(), HintButton::Shown::Action);
        const std::vector<std::string> words = SolverRegistry::Words(hints->action());
        ASSERT_EQ(words.size(), 4u) << hints->action();
        ASSERT_EQ(words[0], "tap");
        EXPECT_EQ(line(), "hint_tap") << hints->action();
        Tile* tile = World::TryGetTile(
            GridPos{std::stoi(words[1]), std::stoi(words[2]), std::stoi(words[3])});
        ASSERT_TRUE(tile);
        PointerEventData click;
        tile->OnClick(click); // the player taps the hinted tile
        Wait(5.0f);
    }
    hints->Show();
    ASSERT_EQ(hints->shown(), HintButton::Shown::Action);
    EXPECT_EQ(hints->action(), "teleport");
    EXPECT_EQ(line(), "hint_tap_button");
}

} // namespace
} // namespace qv::test
