// The game as a player meets it, headless through the script player: solve the first level,
// go on to the second, choose levels on the map; and a returning player's start.
#include "app/Runner.h"
#include "platform/storage/Storage.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace qv {
namespace {

using nlohmann::json;

class MapScenario : public ::testing::Test {
protected:
    // Runs the game with no --level, as a player starts it, on this test's data folder.
    json Run(const std::string& script, std::vector<std::string> extra = {}) {
        std::ofstream(dir_.File("play.txt")) << script;
        std::vector<std::string> args = {
            "quillvane", "--headless",          "--data-dir",   dir_.path(),
            "--script",  dir_.File("play.txt"), "--dump-state", dir_.File("end.json")};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        EXPECT_EQ(RunMain(static_cast<int>(argv.size()), argv.data()), 0);
        return Load("end.json");
    }
    json Load(const std::string& name) {
        std::ifstream in(dir_.File(name));
        return json::parse(in, nullptr, false);
    }
    // Whether the five tutorial nodes are locked, in map order.
    static std::vector<bool> Locks(const json& state) {
        std::vector<bool> out;
        for (const auto& n : state["map"]["nodes"]) {
            if (n["biome"] == "TUT") {
                out.push_back(n["locked"].get<bool>());
            }
        }
        return out;
    }
    test::TempDir dir_;
};

// Screen points (pixels from the bottom left) on a 1280x720 screen: the overlay's continue
// and map buttons, and the nodes of the first three tutorial levels on the map.
constexpr const char* kContinue = "640 227";
constexpr const char* kMapButton = "840 227";
constexpr const char* kTut1 = "200 293";
constexpr const char* kTut3 = "627 300";

TEST_F(MapScenario, SolveGoOnAndChooseLevelsOnTheMap) {
    const auto dump = [this](const char* name) { return "dump " + dir_.File(name) + "\n"; };
    const std::string script = "step 5\ntap 3 0 3\nwait 3\n" + dump("overlay.json") + "click " +
                               kContinue + "\nwait 1\n" + dump("second.json") +
                               "key press escape\nwait 2\n" + dump("menu.json") + "click " + kTut3 +
                               "\nwait 1\n" + dump("locked.json") + "click " + kTut1 + "\nwait 1\n";
    const json end = Run(script);

    const json overlay = Load("overlay.json");
    EXPECT_EQ(overlay["overlay"]["levelComplete"], true);
    EXPECT_EQ(overlay["scene"], "Tut_1");
    // A fresh installation writes its save files on the first solve.
    EXPECT_EQ(Storage::ReadTextFile(dir_.File("0/solved.sav")).value_or(""), R"({"Tut_1":true})");

    const json second = Load("second.json");
    EXPECT_EQ(second["scene"], "Tut_2");
    EXPECT_EQ(second["map"]["loaded"], "Tut_2");
    EXPECT_EQ(Locks(second), (std::vector<bool>{false, false, true, true, true}));
    EXPECT_EQ(second["menu"]["open"], false);

    const json menu = Load("menu.json");
    EXPECT_EQ(menu["menu"], (json{{"open", true}, {"tab", "Map"}}));
    EXPECT_EQ(menu["map"]["pending"], json::array()) << "the map played its queue";

    const json locked = Load("locked.json");
    EXPECT_EQ(locked["scene"], "Tut_2") << "a locked node does nothing";
    EXPECT_EQ(locked["menu"]["open"], true);

    EXPECT_EQ(end["scene"], "Tut_1");
    EXPECT_EQ(end["map"]["loaded"], "Tut_1");
    EXPECT_EQ(end["menu"]["open"], false);
    EXPECT_EQ(end["input"]["modes"], json::array({"FULL_INTERACTION"}));
}

TEST_F(MapScenario, AReturningPlayerStartsOnTheMapWithTheSameProgress) {
    const json first = Run("step 5\ntap 3 0 3\nwait 3\n");
    EXPECT_EQ(first["menu"]["open"], false) << "a new player plays the first level";
    const json again = Run("step 5\n");
    EXPECT_EQ(again["scene"], "Tut_1");
    EXPECT_EQ(again["menu"], (json{{"open", true}, {"tab", "Map"}}));
    EXPECT_EQ(Locks(again), (std::vector<bool>{false, false, true, true, true}));
    EXPECT_EQ(again["map"]["nodes"][0]["cleared"], true);
    bool assumed = false;
    for (const auto& l : again["log"]) {
        assumed = assumed || l["text"] == "assuming Tut_2 is the first uncleared level";
    }
    EXPECT_TRUE(assumed);
    // Asking for a level by name plays it, even for a returning player.
    const json direct = Run("step 5\n", {"--level", "Tut_1"});
    EXPECT_EQ(direct["menu"]["open"], false);
}

TEST_F(MapScenario, TheWheelScrollsTheMapWithInertia) {
    Run("step 5\ntap 3 0 3\nwait 3\n"); // a returning player starts on the map
    const json still = Run("step 5\nwait 2\n");
    ASSERT_EQ(still["menu"]["open"], true);
    const json once = Run("step 5\nwait 2\nmove 640 300\nscroll -3\nstep 1\n");
    const json later = Run("step 5\nwait 2\nmove 640 300\nscroll -3\nwait 1\n");
    const float at = still["map"]["scrollX"].get<float>();
    const float first = once["map"]["scrollX"].get<float>();
    const float settled = later["map"]["scrollX"].get<float>();
    EXPECT_LT(first, at) << "the wheel moves the map along";
    EXPECT_LT(settled, first - 50.0f) << "and it glides on after the wheel";
    EXPECT_EQ(later["camera"]["step"], still["camera"]["step"]);
}

// A level of each region, chosen on the map by a player who has solved everything else: from
// its node to the level-complete overlay, and by the overlay's map button back to the map,
// which shows the level solved and keeps the solve in the save game.
struct RegionPlay {
    const char* level;
    const char* moves; // after the level has loaded
    const char* tab;   // the page the map button comes back to
};

TEST_F(MapScenario, ALevelOfEachRegionFromItsNodeToTheOverlayAndBackToTheMap) {
    const json all = Run("step 2\n"); // the nodes of the map, as a new player sees them
    const RegionPlay plays[] = {
        {"Tut_2", "tap 2 0 0\nwait 3\ntap 5 0 0\nwait 3\n", "Map"},
        {"Push_1",
         "push 3 1 -1 0 0 1\nwait 5\npush 3 1 0 1 0 0\nwait 5\npush 4 1 0 1 0 0\nwait 5\n"
         "tap 0 0 0\nwait 4\n",
         "Map"},
        {"Tele_1", "tap 1 0 0\nwait 3\ntap 5 0 0\nwait 4\nkey press w\nwait 2\ntap 0 0 2\nwait 3\n",
         "Map"},
        // A collectible level, the last of the nine shards: once it has flown to its group,
        // the full group shows its story card.
        {"Time_2",
         "key press q\nwait 2\ntap 1 0 1\nwait 3\ntap 2 0 0\nwait 2\nkey press q\nwait 4\n",
         "Story"},
        {"Perspective_1",
         "tap -1 0 0\nwait 3\ntap -1 0 2\nwait 3\ntap -1 0 0\nwait 3\ntap 5 -1 1\nwait 5\n"
         "tap 5 -1 3\nwait 3\n",
         "Map"},
        {"Both2_1",
         "tap 2 0 0\nwait 4\nkey press w\nwait 2.5\npush 2 0 0 0 0 1\nwait 5\n"
         "push 2 0 1 0 0 1\nwait 5\npush 2 0 2 0 0 1\nwait 5\nkey press w\nwait 2.5\n"
         "tap 4 0 3\nwait 4\n",
         "Map"},
        // The event page: its tab first, in the event's season.
        {"Halloween_1",
         "key press a\nwait 1.5\ntap 3 -1 -2\nwait 4\nkey press a\nwait 1.5\nkey press a\n"
         "wait 1.5\ntap 6 0 -2\nwait 4\n",
         "Halloween"},
    };
    for (const RegionPlay& p : plays) {
        SCOPED_TRACE(p.level);
        // Everything solved but this level.
        json solved = json::object();
        for (const auto& n : all["map"]["nodes"]) {
            if (n["scene"] != p.level) {
                solved[n["scene"].get<std::string>()] = true;
            }
        }
        std::filesystem::create_directories(dir_.File("0"));
        std::ofstream(dir_.File("0/solved.sav")) << solved.dump();
        std::filesystem::remove(dir_.File("0/skipped.sav"));
        const bool event = std::string(p.tab) == "Halloween";
        const std::string script = std::string("step 5\n") +
                                   (event ? "click 810 650\nwait 1\n" : "") + "node " + p.level +
                                   "\nwait 2\n" + p.moves + "dump " + dir_.File("overlay.json") +
                                   "\nclick " + kMapButton + "\nwait 2\n";
        const json end = Run(script, {"--date", "2026-10-20"});

        const json overlay = Load("overlay.json");
        EXPECT_EQ(overlay["scene"], p.level);
        EXPECT_EQ(overlay["overlay"]["levelComplete"], true);
        EXPECT_EQ(end["menu"], (json{{"open", true}, {"tab", p.tab}}));
        EXPECT_EQ(end["map"]["loaded"], p.level);
        EXPECT_EQ(end["map"]["pending"], json::array()) << "the map played its queue";
        EXPECT_EQ(end["map"]["collectibles"], 9);
        bool cleared = false;
        for (const auto& n : end["map"]["nodes"]) {
            cleared = cleared || (n["scene"] == p.level && n["cleared"] == true);
        }
        EXPECT_TRUE(cleared) << "the node shows the level solved";
        const json saved = json::parse(
            Storage::ReadTextFile(dir_.File("0/solved.sav")).value_or("{}"), nullptr, false);
        EXPECT_EQ(saved.value(p.level, false), true) << "the solve is saved";
    }
}

TEST_F(MapScenario, TheDateOptionPinsTheEventCalendar) {
    const auto hidden = [](const json& state) {
        for (const auto& l : state["log"]) {
            if (l["text"].get<std::string>().rfind("EventtabDisabled due to date:", 0) == 0) {
                return l["text"].get<std::string>();
            }
        }
        return std::string();
    };
    // The event tab decides when the menu first shows it.
    const char* open = "step 2\nkey press escape\nstep 2\n";
    EXPECT_EQ(hidden(Run(open, {"--date", "2026-09-30"})), "EventtabDisabled due to date: 30.9");
    EXPECT_EQ(hidden(Run(open, {"--date", "2026-10-20"})), "");
    // The environment pins it as well; a bad value is reported and the clock is used.
    ::setenv("QUILLVANE_DATE", "2026-11-11", 1);
    EXPECT_EQ(hidden(Run(open)), "EventtabDisabled due to date: 11.11");
    ::setenv("QUILLVANE_DATE", "Halloween", 1);
    const json bad = Run(open);
    ::unsetenv("QUILLVANE_DATE");
    bool reported = false;
    for (const auto& l : bad["log"]) {
        reported = reported || l["text"] ==
                                   "QUILLVANE_DATE 'Halloween' is not a date (YYYY-MM-DD); "
                                   "the clock's date is used";
    }
    EXPECT_TRUE(reported);
}

} // namespace
} // namespace qv
