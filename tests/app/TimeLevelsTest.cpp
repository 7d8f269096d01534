// The time anchor's levels played through the script player to the level-complete overlay (Q
// and the on-screen button), and the time anchor as the state dump shows it.
#include "app/LevelPlay.h"

namespace qv::test {
namespace {

// The time button's centre on the default 1280 x 720 screen, in script pixels.
constexpr const char* kButton = "190 77";

TEST(TimeLevels, PlayedToTheirGoalsOrNot) {
    const std::string press = std::string("press ") + kButton + "\n";
    const std::string release = std::string("release ") + kButton + "\n";
    const std::string useByPointer = press + "wait 0.3\n" + release + "wait 1.5\n";
    const std::string twice = "step 5\nkey press q\nwait 2\ntap 0 0 1\nwait 3\ntap 2 0 0\nwait 2\n"
                              "key press q\nwait 1.5\nkey press q\nwait 2\ntap 4 0 1\nwait 3\n"
                              "tap 6 0 0\nwait 2\n" +
                              useByPointer + "tap 8 0 0\nwait 3\n";
    const Playthrough plays[] = {
        // The level shows the anchor first: it is placed, the fruit drops onto the plate and
        // the bridges swap. Taps during the show go nowhere.
        {"Time_1", "step 5\nwait 1\ntap 2 0 0\nwait 4\n", {0, 0, 0}, false},
        // The plate on the middle island raises the middle bridge; without the rewind the far
        // bridge stays down.
        {"Time_1",
         "step 5\nwait 6\ntap 2 0 0\nwait 2.5\ntap 2 0 -2\nwait 2\ntap 4 0 -2\nwait 3\n",
         {2, 0, -2},
         false},
        // Rewound on the plate's island, the far bridge is back but the middle one sinks with
        // it: the player must cross first.
        {"Time_1",
         "step 5\nwait 6\ntap 2 0 0\nwait 2.5\nkey press q\nwait 1.5\ntap 4 0 -2\nwait 3\n",
         {2, 0, 0},
         false},
        {"Time_1",
         "step 5\nwait 6\ntap 2 0 0\nwait 2.5\ntap 2 0 -2\nwait 2\nkey press q\nwait 1.5\n"
         "tap 4 0 -2\nwait 3\n",
         {4, 0, -2},
         true},
        // The floor under the player goes back where it was, and the player drops to the goal.
        {"Time_2",
         "step 5\nkey press q\nwait 2\ntap 1 0 1\nwait 3\ntap 2 0 0\nwait 2\nkey press q\n"
         "wait 4\n",
         {2, -3, 0},
         true},
        // The anchor is spent by each rewind and set again for the second gap; the second
        // rewind is done with the pointer on the button.
        {"Time_3", twice.c_str(), {8, 0, 0}, true},
        // Home by the teleport anchor, across by the rewind.
        {"Both_1",
         "step 5\nkey press w\nwait 1\nkey press q\nwait 2\ntap 2 0 0\nwait 3\nkey press w\n"
         "wait 2\ntap 0 0 2\nwait 2\nkey press q\nwait 1.5\ntap 0 0 4\nwait 3\n",
         {0, 0, 4},
         true},
        // The rewind first; past the plate the time anchor is gone.
        {"Lose_1",
         "step 5\nkey press q\nwait 2\ntap 0 0 1\nwait 3\ntap 2 0 0\nwait 2\nkey press q\n"
         "wait 1.5\ntap 4 0 0\nwait 3\ntap 5 0 0\nwait 3\n",
         {5, 0, 0},
         true},
    };
    PlayAll(plays);
}

TEST(TimeLevels, TheDumpTellsWhatTheAnchorHolds) {
    const auto stored = Play("Both_1", "step 5\nkey press w\nwait 1\nkey press q\nwait 2\n");
    const auto& time = stored["abilities"]["time"];
    EXPECT_EQ(time["present"], true);
    EXPECT_EQ(time["stored"], true);
    EXPECT_EQ(time["platformStops"], nlohmann::json::array({0, 0, 0}));
    EXPECT_EQ(time["blocks"], nlohmann::json::array());
    EXPECT_EQ(time["teleportAnchor"], "anchor (0, 0, 0) up (0, 1, 0)");
    EXPECT_EQ(time["previewing"], false);
    EXPECT_EQ(time["interactable"], true);
    EXPECT_EQ(stored["abilities"]["teleport"]["interactable"], true);

    // Held down on the button: the preview is open.
    const auto preview =
        Play("Time_1", std::string("step 5\nwait 6\npress ") + kButton + "\nwait 0.5\n");
    EXPECT_EQ(preview["abilities"]["time"]["previewing"], true);
    EXPECT_EQ(preview["input"]["modes"].back(), "UI_ONLY");

    const auto lost = Play("Lose_1", "step 5\nkey press q\nwait 2\ntap 0 0 1\nwait 3\ntap 2 0 0\n"
                                     "wait 2\nkey press q\nwait 1.5\ntap 4 0 0\nwait 3\n");
    EXPECT_EQ(lost["abilities"]["time"]["interactable"], false);
    EXPECT_EQ(lost["abilities"]["time"]["stored"], false);
    EXPECT_EQ(lost["history"]["undo"], 1);
}

} // namespace
} // namespace qv::test
