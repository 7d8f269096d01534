// The tutorial levels played through the script player, headless, as a tester would: taps on
// cells and screen points, key presses, waits, then a look at the state dump.
#include "app/LevelPlay.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace qv {
namespace {

using test::Cell;
using test::Play;
using test::PlayAll;
using test::Playthrough;
using test::Problems;

TEST(TutorialLevels, PlayedToTheirGoalsOrNot) {
    const Playthrough plays[] = {
        {"Tut_1", "step 5\ntap 3 0 3\nwait 3\n", {3, 0, 3}, true},
        // The bridge only comes when the plate is pressed.
        {"Tut_2", "step 5\ntap 5 0 0\nwait 3\n", {0, 0, 0}, false},
        {"Tut_2", "step 5\ntap 2 0 0\nwait 3\ntap 5 0 0\nwait 3\n", {5, 0, 0}, true},
        // Tut_5's goal is in reach only from camera step 1, across the lift in the picture.
        {"Tut_5", "step 5\ntap 5 -1 -3\nwait 3\n", {0, 0, 0}, false},
        {"Tut_5", "step 5\nkey press d\nwait 1\ntap 5 -1 -3\nwait 3\n", {0, 0, 0}, false},
        {"Tut_5", "step 5\nkey press a\nwait 1\ntap 5 -1 -3\nwait 4\n", {5, -1, -3}, true},
        // The plate calls the lift over to the start; from there too the goal is in reach
        // only in the turned view.
        {"Tut_5",
         "step 5\ntap 0 0 1\nwait 3\ntap 3 0 0\nwait 2\ntap 5 -1 -3\nwait 4\n",
         {3, 0, 0},
         false},
        {"Tut_5",
         "step 5\ntap 0 0 1\nwait 3\ntap 3 0 0\nwait 2\nkey press a\nwait 1\ntap 5 -1 -3\n"
         "wait 5\n",
         {5, -1, -3},
         true},
        {"Tut_3", "step 5\nkey press d\nwait 1\ntap 6 1 -2\nwait 4\n", {6, 1, -2}, true},
        {"Tut_4", "step 5\ntap 5 0 4\nwait 5\n", {5, 0, 4}, true},
    };
    PlayAll(plays);
}

TEST(TutorialLevels, ClicksOnNothingDoNothing) {
    // The sky above the level, a corner of the screen, and a drag too short to turn the view.
    const auto state = Play("Tut_1", "step 5\nclick 640 700\nclick 5 5\nclick 1270 10\n"
                                     "drag 600 300 605 300 0.1\nwait 1\n");
    EXPECT_EQ(state["player"]["cell"].get<Cell>(), (Cell{0, 0, 0}));
    EXPECT_EQ(state["history"]["undo"], 0);
    EXPECT_EQ(state["camera"]["step"], 0);
    EXPECT_TRUE(Problems(state).empty()) << ::testing::PrintToString(Problems(state));
}

TEST(TutorialLevels, TapsDuringAHoldDoNothing) {
    // The plate holds the player while the bridge moves; a tap meanwhile is ignored.
    const auto state = Play("Tut_2", "step 5\ntap 2 0 0\nwait 0.6\ntap 0 0 0\nwait 3\n");
    EXPECT_EQ(state["player"]["cell"].get<Cell>(), (Cell{2, 0, 0}));
}

TEST(TutorialLevels, PointerAndTouchReachTilesThroughTheEventSystem) {
    // Tut_1's camera frames the pivot (1.5, 0, 1.5) on a 1280x720 screen: the goal's top face
    // is drawn at (640, 490) and the tile before it at (696, 458), pixels from the bottom left.
    const auto clicked = Play("Tut_1", "step 5\nclick 640 490\nwait 3\n");
    EXPECT_EQ(clicked["player"]["cell"].get<Cell>(), (Cell{3, 0, 3}));
    EXPECT_EQ(clicked["overlay"]["levelComplete"], true);
    const auto touched =
        Play("Tut_1", "step 5\ntouch begin 0 696 458\nstep 2\ntouch end 0 696 458\nwait 3\n");
    EXPECT_EQ(touched["player"]["cell"].get<Cell>(), (Cell{3, 0, 2}));
    EXPECT_EQ(touched["overlay"]["levelComplete"], false);
}

TEST(TutorialLevels, TheWheelAndTheKeysZoomForAMomentOnly) {
    struct Case {
        const char* script;
        bool zoomed;
    };
    const Case cases[] = {
        {"step 5\nmove 900 300\nscroll 3\nwait 0.5\n", true},
        {"step 5\nmove 900 300\nscroll 3\nwait 2.2\n", false},
        {"step 5\nkey press equals\nwait 0.5\n", true},
        {"step 5\nkey press plus\nkey press minus\nwait 0.5\n", false}, // in and out again
        {"step 5\nscroll -3\nwait 0.5\n", false}, // never beyond the full view
    };
    for (const Case& c : cases) {
        const auto state = Play("Tut_1", c.script);
        ASSERT_TRUE(state.is_object()) << c.script;
        const auto zoom = state["camera"]["zoom"];
        EXPECT_EQ(zoom["size"].get<float>() < zoom["fullSize"].get<float>() - 1e-4f, c.zoomed)
            << c.script << zoom.dump();
        EXPECT_EQ(state["player"]["cell"].get<Cell>(), (Cell{0, 0, 0})) << c.script;
        EXPECT_TRUE(Problems(state).empty()) << ::testing::PrintToString(Problems(state));
    }
}

} // namespace
} // namespace qv
