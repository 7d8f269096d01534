// The push, teleport, combined, finale and Halloween levels played through the script player to
// the level-complete overlay, and the traps beside their solutions. Each solution is written as
// a player would play it: a tap or a push, then the wait until the game has settled.
#include "app/LevelPlay.h"

#include <sstream>
#include <string>

namespace qv::test {
namespace {

// One move per line: "tap X Y Z", "push X Y Z DX DY DZ", "anchor" (the W key), "time" (the Q
// key: stores the moment, or rewinds to it), "gravity" (the button above the bottom left corner),
// "view+" and "view-" (the A and D keys).
std::string Script(const std::string& moves) {
    std::istringstream in(moves);
    std::string out = "step 5\n";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("tap ", 0) == 0) {
            out += line + "\nwait 4\n";
        } else if (line.rfind("push ", 0) == 0) {
            out += line + "\nwait 5\n";
        } else if (line == "anchor") {
            out += "key press w\nwait 2.5\n";
        } else if (line == "time") {
            out += "key press q\nwait 2.5\n";
        } else if (line == "gravity") {
            out += "click 77 190\nwait 2.5\n";
        } else if (line == "view+") {
            out += "key press a\nwait 1.5\n";
        } else if (line == "view-") {
            out += "key press d\nwait 1.5\n";
        } else {
            ADD_FAILURE() << "unknown move '" << line << "'";
        }
    }
    return out;
}

struct Level {
    const char* level;
    const char* moves;
    Cell end;
    bool complete;
};

TEST(ContentLevels, PlayedToTheirGoalsOrNot) {
    const Level levels[] = {
        // The stone goes over the near bridge onto the plate, which swaps the bridges.
        {"Push_1",
         "push 3 1 -1 0 0 1\npush 3 1 0 1 0 0\npush 4 1 0 1 0 0\ntap 0 0 0",
         {0, 0, 0},
         true},
        // The stone on the near bridge opens nothing yet.
        {"Push_1", "push 3 1 -1 0 0 1\npush 3 1 0 1 0 0\ntap 0 0 0", {2, 0, 0}, false},
        // Down the stairs, the stone into the gap, back up and across its top.
        {"Push_2",
         "push 1 0 -3 1 0 0\npush 2 0 -3 0 0 1\npush 2 0 -2 0 0 1\npush 2 0 -1 0 0 1\n"
         "tap 4 0 0",
         {4, 0, 0},
         true},
        {"Push_2", "tap 4 0 0", {0, 0, 0}, false},
        // The stone rides the lift into the gap.
        {"Push_3",
         "push 2 -1 -3 0 0 1\npush 2 -1 -2 0 0 1\npush 2 -1 -1 0 0 1\ntap 3 -2 -1\n"
         "tap 4 0 0",
         {4, 0, 0},
         true},
        // Without the stone the lift comes up empty and the gap stays.
        {"Push_3", "tap 3 -2 -1\ntap 4 0 0", {3, -2, -1}, false},
        // Pushed through the picture onto the plate far below.
        {"Push_4",
         "push 1 1 -2 0 0 1\npush 1 1 -1 0 0 1\npush 1 1 0 1 0 0\ntap 0 0 2",
         {0, 0, 2},
         true},
        // Each stone guards a plate: one goes aside, the other onto its plate.
        {"Push_5", "push 0 1 1 0 0 1\ntap -1 0 1\npush 1 1 2 0 0 1\ntap 5 0 2", {5, 0, 2}, true},
        {"Push_5", "push 1 1 2 0 0 1\ntap 5 0 2", {1, 0, 1}, false},
        // The anchor goes ahead of the player.
        {"Tele_4", "tap 2 0 0\nanchor\ntap 0 0 1\nanchor\ntap 5 0 0", {5, 0, 0}, true},
        {"Tele_4", "tap 0 0 1\ntap 5 0 0", {0, 0, 1}, false},
        // The anchor rides the ferry two stops; the plate is pressed twice.
        {"Tele_5",
         "tap 1 0 0\nanchor\ntap 0 0 -1\ntap 0 0 0\ntap 0 0 -1\nanchor\ntap 5 0 3",
         {5, 0, 3},
         true},
        // The far island lines up only at the turned view; its plate sinks the step home.
        {"Tele_6", "anchor\nview+\ntap 4 -1 -1\nanchor\ntap -2 0 0", {-2, 0, 0}, true},
        {"Tele_6", "view+\ntap 4 -1 -1\ntap -2 0 0", {4, -1, -1}, false},
        // The plate fetches the crane's hook, the anchor rides it up to the goal.
        {"Tele_7", "tap 0 0 1\ntap 2 0 0\nanchor\ntap 0 0 1\nanchor\ntap 2 2 3", {2, 2, 3}, true},
        // Riding the hook is not possible: the plate holds the player while the crane moves.
        {"Tele_7", "tap 0 0 1\ntap 2 0 0\ntap 0 0 1\ntap 2 2 3", {0, 0, 1}, false},
        // The plate turns the arm a quarter at a time; the rewind brings it round to the goal
        // side while the player waits on the hub.
        {"Time_4",
         "time\ntap 1 0 0\ntap 0 0 0\ntap 1 0 0\ntap 3 0 0\ntime\ntap 5 0 0",
         {5, 0, 0},
         true},
        // Without the anchor the arm stays on the near side of the hub.
        {"Time_4", "tap 1 0 0\ntap 0 0 0\ntap 1 0 0\ntap 3 0 0\ntap 5 0 0", {3, 0, 0}, false},
        // The plate raises the step that meets the lens only in the picture; the lens swaps
        // the bridges and ends the picture, so the anchor brings the player home and the rewind
        // swaps the bridges back under the middle island.
        {"Both_2",
         "tap 0 0 -1\nanchor\ntime\ntap 3 -1 1\nanchor\ntap 0 0 2\ntime\ntap 0 0 4",
         {0, 0, 4},
         true},
        // Past the lens the step no longer meets the lens's pillar.
        {"Both_2", "tap 0 0 -1\ntap 3 -1 1\ntap 0 0 0", {3, -1, 1}, false},
        // The anchor set hanging under the slider rides it into the gap of the ceiling and
        // brings the player back hanging there.
        {"Both_3",
         "tap 1 0 0\ngravity\nanchor\ngravity\ntap 0 0 1\nanchor\ntap 4 3 0\ngravity",
         {4, 0, 0},
         true},
        // An anchor set upright brings the player home upright, under no ceiling.
        {"Both_3", "anchor\ntap 0 0 1\nanchor\ntap 4 3 0", {0, 0, 0}, false},
        // The anchor set on the stone's top rides with the stone.
        {"Both2_1",
         "tap 2 0 0\nanchor\npush 2 0 0 0 0 1\npush 2 0 1 0 0 1\npush 2 0 2 0 0 1\nanchor\n"
         "tap 4 0 3",
         {4, 0, 3},
         true},
        // The stone is shoved aside to pass it, rewound into the walk's way, then pushed into the
        // gap.
        {"Both2_2",
         "time\npush 2 1 0 0 0 1\ntap 1 0 0\ntime\npush 2 1 0 1 0 0\npush 3 1 0 1 0 0\n"
         "push 4 1 0 1 0 0\ntap 5 1 1",
         {5, 1, 1},
         true},
        // Shoved aside without a stored moment, the stone stays in its dead end.
        {"Both2_2", "push 2 1 0 0 0 1\ntap 1 0 0\ntap 5 1 1", {1, 0, 0}, false},
        // The anchor rides the stone on the ferry's three stops; across, the stone fills the gap.
        {"Both2_3",
         "tap 2 1 0\nanchor\ntap 1 1 -1\ntap 1 1 0\ntap 1 1 -1\nanchor\npush 6 1 0 0 0 1\n"
         "tap 5 1 1",
         {5, 1, 1},
         true},
        // Sent across without the anchor, the stone leaves the player on the near shore.
        {"Both2_3", "tap 1 1 -1\ntap 1 1 0\ntap 1 1 -1\ntap 7 1 0", {1, 1, -1}, false},
        // The anchor is used before the last push: the stone on the crossed-out plate takes it.
        {"Both2_4",
         "push 1 1 1 0 0 1\npush 1 1 2 0 0 1\npush 1 1 3 0 0 1\nanchor\ntap 3 0 0\nanchor\n"
         "push 1 1 4 0 0 1\ntap -3 0 0",
         {-3, 0, 0},
         true},
        // Pushed all the way first, the stone takes the anchor and the far plate strands the
        // player.
        {"Both2_4",
         "anchor\npush 1 1 1 0 0 1\npush 1 1 2 0 0 1\npush 1 1 3 0 0 1\npush 1 1 4 0 0 1\n"
         "tap 3 0 0\nanchor\ntap -3 0 0",
         {3, 0, 0},
         false},
        // The stone crosses the picture onto the plate below, the anchor waits below, the home
        // plate sinks the crossing: the way down is the anchor.
        {"Both2_5",
         "push -1 1 0 1 0 0\ntap 1 -1 -1\nanchor\npush 0 1 0 1 0 0\npush 1 1 0 1 0 0\n"
         "tap 1 0 1\nanchor\ntap 1 -1 -3",
         {1, -1, -3},
         true},
        // The home plate without the anchor below leaves the player above.
        {"Both2_5",
         "push -1 1 0 1 0 0\npush 0 1 0 1 0 0\npush 1 1 0 1 0 0\ntap 1 0 1\ntap 1 -1 -3",
         {1, 0, 1},
         false},
        // Each plate cuts the way back: the anchor waits below for the climb to the ceiling
        // plate, and above the drop to the floor plate, and brings the figure home each time.
        {"Finale_1",
         "tap 1 0 0\nanchor\ngravity\ntap 1 3 2\nanchor\ntap 3 0 0\nanchor\ntap 3 0 2\nanchor\n"
         "gravity\ntap 5 3 0",
         {5, 3, 0},
         true},
        // Without the anchor the ceiling plate strands the figure.
        {"Finale_1", "tap 1 0 0\ngravity\ntap 1 3 2\ntap 1 3 0", {1, 3, 2}, false},
        // The ceiling plate calls the catwalk and sinks the bridge: the anchor set first keeps
        // the bridge, the rewind brings it back once the catwalk has carried the figure over.
        {"Finale_2",
         "tap 0 0 1\ntime\ngravity\ngravity\ntap 1 0 0\ngravity\ntap 3 3 0\ntime\ngravity\n"
         "tap 5 0 0\ngravity",
         {5, 3, 0},
         true},
        // Without the rewind the bridge stays down.
        {"Finale_2",
         "tap 0 0 1\ngravity\ngravity\ntap 1 0 0\ngravity\ntap 3 3 0\ngravity\ntap 5 0 0",
         {3, 0, 0},
         false},
        // The stone's lane is cut off from the start: the sky walk drops the figure behind
        // it, and only the stone on the far plate raises the bridge to the goal's column.
        {"Finale_3",
         "tap 1 0 2\ngravity\ntap 1 3 0\ngravity\npush 2 1 0 1 0 0\npush 3 1 0 1 0 0\n"
         "push 4 1 0 1 0 0\ntap 4 0 -2\ngravity",
         {4, 3, -2},
         true},
        // A stone one cell short of the plate leaves the bridge down.
        {"Finale_3",
         "tap 1 0 2\ngravity\ntap 1 3 0\ngravity\npush 2 1 0 1 0 0\npush 3 1 0 1 0 0\n"
         "tap 4 0 -2",
         {2, 0, 0},
         false},
        // Islands that meet only in the picture, each at its own turn of the view.
        {"Halloween_1", "view+\ntap 3 -1 -2\nview+\nview+\ntap 6 0 -2", {6, 0, -2}, true},
        {"Halloween_1", "tap 3 -1 -2", {0, 0, 0}, false},
        {"Halloween_2",
         "anchor\npush 3 1 0 1 0 0\npush 4 1 0 1 0 0\nanchor\ntap 0 0 2",
         {0, 0, 2},
         true},
        {"Halloween_3", "tap 1 0 0\ngravity\ntap 4 3 0\ngravity\ntap 5 0 0", {5, 0, 0}, true},
        // The gate is stored while it points to the goal, turned home, crossed, then rewound.
        {"Halloween_4",
         "tap 0 0 1\ntime\ntap 0 0 0\ntap 0 0 1\ntap 2 0 0\ntime\ntap 2 0 -3",
         {2, 0, -3},
         true},
        // Stored while it points home, the rewind changes nothing.
        {"Halloween_4", "time\ntap 2 0 0\ntime\ntap 2 0 -3", {2, 0, 0}, false},
        // The far plate first, across the picture; then the lens, which ends the picture.
        {"Halloween_5", "view+\ntap 4 -1 -1\ntap 0 0 1\ntap 0 0 4", {0, 0, 4}, true},
        {"Halloween_5", "tap 0 0 1\nview+\ntap 4 -1 -1", {0, 0, 1}, false},
    };
    for (const Level& l : levels) {
        const std::string script = Script(l.moves);
        const auto state = Play(l.level, script);
        ASSERT_TRUE(state.is_object()) << l.level;
        EXPECT_EQ(state["player"]["cell"].get<Cell>(), l.end) << l.level << ":\n" << l.moves;
        EXPECT_EQ(state["overlay"]["levelComplete"].get<bool>(), l.complete) << l.level << ":\n"
                                                                             << l.moves;
        EXPECT_TRUE(Problems(state).empty())
            << l.level << ": " << ::testing::PrintToString(Problems(state));
    }
}

} // namespace
} // namespace qv::test
