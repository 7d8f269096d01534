// The teleport, perspective and gravity levels played through the script player to the
// level-complete overlay, and what the state dump tells about their abilities and camera.
#include "app/LevelPlay.h"

namespace qv::test {
namespace {

TEST(AbilityLevels, PlayedToTheirGoalsOrNot) {
    const Playthrough plays[] = {
        // The plate beside the start raises the link; the far plate takes it away again, and
        // the anchor, placed on the start tile when the level begins, brings the player back.
        {"Tele_1", "step 5\ntap 5 0 0\nwait 4\n", {0, 0, 0}, false},
        {"Tele_1",
         "step 5\ntap 1 0 0\nwait 3\ntap 5 0 0\nwait 4\ntap 0 0 2\nwait 3\n",
         {5, 0, 0},
         false},
        {"Tele_1",
         "step 5\ntap 1 0 0\nwait 3\ntap 5 0 0\nwait 4\nkey press w\nwait 2\ntap 0 0 2\n"
         "wait 3\n",
         {0, 0, 2},
         true},
        // The anchor rides the ferry.
        {"Tele_2",
         "step 5\ntap 2 0 0\nwait 1.5\nkey press w\nwait 1\ntap 0 0 1\nwait 4\nkey press w\n"
         "wait 2\ntap 4 0 4\nwait 3\n",
         {4, 0, 4},
         true},
        // Two trips, the anchor set afresh for the second.
        {"Tele_3",
         "step 5\nkey press w\nwait 1\ntap 4 0 0\nwait 4\nkey press w\nwait 2\nkey press w\n"
         "wait 1\ntap 0 0 3\nwait 4\nkey press w\nwait 2\ntap -2 0 0\nwait 3\n",
         {-2, 0, 0},
         true},
        // The picture's way across starts on the step, which lies below until the far plate
        // raises it: a tap on the lens at the start goes nowhere.
        {"Perspective_1", "step 5\ntap 5 -1 1\nwait 4\n", {0, 0, 0}, false},
        // The near plate raises the ferry to the far plate; the way back from there ends on the
        // near plate, which holds the player while the ferry sinks.
        {"Perspective_1",
         "step 5\ntap -1 0 0\nwait 3\ntap -1 0 2\nwait 3\ntap 5 -1 1\nwait 5\n",
         {-1, 0, 0},
         false},
        // The lens ends the picture's trick: the way back across is gone, the bridge is real.
        {"Perspective_1",
         "step 5\ntap -1 0 0\nwait 3\ntap -1 0 2\nwait 3\ntap -1 0 0\nwait 3\ntap 5 -1 1\n"
         "wait 5\ntap 0 0 0\nwait 3\n",
         {5, -1, 1},
         false},
        {"Perspective_1",
         "step 5\ntap -1 0 0\nwait 3\ntap -1 0 2\nwait 3\ntap -1 0 0\nwait 3\ntap 5 -1 1\n"
         "wait 5\ntap 5 -1 3\nwait 3\n",
         {5, -1, 3},
         true},
        // The gravity button above the bottom left corner turns the player over; the plate
        // first raises the tile under the ceiling's end.
        {"Gravity_1", "step 5\ntap 5 3 0\nwait 3\n", {1, 0, 0}, false},
        {"Gravity_1",
         "step 5\ntap 1 0 -1\nwait 3\ntap 2 0 0\nwait 2\nclick 77 190\nwait 2\ntap 5 3 0\n"
         "wait 3\n",
         {5, 3, 0},
         true},
    };
    PlayAll(plays);
}

TEST(AbilityLevels, TheDumpTellsWhereTheAnchorIs) {
    const auto state = Play("Tele_2", "step 5\ntap 2 0 0\nwait 1.5\nkey press w\nwait 1\n");
    const auto& tele = state["abilities"]["teleport"];
    EXPECT_EQ(tele["set"], true);
    EXPECT_EQ(tele["cell"].get<Cell>(), (Cell{2, 0, 0}));
    EXPECT_EQ(tele["teleporting"], false);
    EXPECT_EQ(tele["interactable"], true);
    EXPECT_EQ(state["camera"]["projection"], "orthographic");
}

TEST(AbilityLevels, ThePerspectiveStaysAndTheHistoryStartsAtTheLens) {
    const auto state = Play("Perspective_1", "step 5\ntap -1 0 0\nwait 3\ntap -1 0 2\nwait 3\n"
                                             "tap -1 0 0\nwait 3\ntap 5 -1 1\nwait 5\n"
                                             "key press e\nwait 1\n");
    EXPECT_EQ(state["camera"]["projection"], "perspective");
    EXPECT_NEAR(state["camera"]["fieldOfView"].get<float>(), 50.0f, 1e-3f);
    EXPECT_EQ(state["camera"]["IsIso"], false);
    EXPECT_EQ(state["player"]["cell"].get<Cell>(), (Cell{5, -1, 1}));
    EXPECT_EQ(state["mechanics"]["perspectiveTiles"][0]["activated"], true);
}

} // namespace
} // namespace qv::test
