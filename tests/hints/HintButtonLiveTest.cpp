// The hint button in the game as a player runs it (the runner, headless, a script of keys and
// taps): the position keys of the live game are the checker's, so every hint along the way is
// the table's; a dead end says so, a stale hint goes, asking changes nothing of the level, the
// hints are counted, and the setting hides the button.
#include "ShippedHints.h"
#include "app/LevelPlay.h"
#include "app/Runner.h"
#include "levelcheck/SceneSession.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/Storage.h"
#include "solver/HintTable.h"
#include "support/TempDir.h"
#include "tracking/Tracking.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

namespace qv {
namespace {

using nlohmann::json;

// Plays the script on the level, a run of its own: the checker's plays of this process left their
// records behind. `prefs` is the preferences file the run starts with.
json PlayLive(const std::string& level, const std::string& script, const std::string& prefs = {}) {
    Tracking::ResetRun();
    return test::Play(level, script, prefs);
}

// A checker action as a player's input, and the wait until the game has settled.
std::string AsPlayer(const std::string& action) {
    if (action.rfind("tap ", 0) == 0) {
        return action + "\nwait 4\n";
    }
    if (action.rfind("push ", 0) == 0) {
        return action + "\nwait 5\n";
    }
    if (action == "camera +1") {
        return "key press a\nwait 1.5\n";
    }
    if (action == "camera -1") {
        return "key press d\nwait 1.5\n";
    }
    if (action == "teleport") {
        return "key press w\nwait 2.5\n";
    }
    if (action.rfind("time ", 0) == 0) {
        return "key press q\nwait 2\n";
    }
    if (action == "gravity") {
        return "click 77 190\nwait 2.5\n"; // the button above the bottom left corner
    }
    ADD_FAILURE() << "no player input for '" << action << "'";
    return {};
}

// Long enough for a level's opening (the time level's demonstration takes five seconds).
constexpr const char* kOpening = "step 5\nwait 6\n";
constexpr const char* kAsk = "key press h\nwait 0.5\n";

std::vector<std::string> HintLines(const json& state) {
    std::vector<std::string> out;
    for (const auto& l : state["log"]) {
        const std::string text = l["text"].get<std::string>();
        if (text.find("hint: ") != std::string::npos) {
            out.push_back(text.substr(text.find("hint: ")));
        }
    }
    return out;
}

// The level checker's session on the shipped levels, for the way the hints take.
class LiveHints : public ::testing::Test {
protected:
    void SetUp() override {
        Storage::SetDataPathOverride(data_.path());
        Log::SetEcho(false);
        Mixer::Install(nullptr);
        ASSERT_TRUE(SceneManager::LoadBuildList());
        std::vector<std::string> errors;
        levels_ = test::ShippedHints(errors);
        ASSERT_TRUE(errors.empty()) << errors.front();
        ASSERT_FALSE(levels_.empty()) << "the build wrote no hint tables";
    }
    void TearDown() override {
        Log::SetEcho(true);
        Storage::ResetDataPath();
    }

    using Level = test::LevelHints;

    SceneSession Session(const Level& l) {
        const int index = l.index;
        return SceneSession([index](std::string&) { return SceneManager::LoadSceneNow(index); });
    }

    // The hinted actions from the start to the goal, as the checker's session plays them.
    std::vector<std::string> HintedWay(const Level& l) {
        SceneSession session = Session(l);
        std::string why;
        EXPECT_EQ(session.Restart(why), SceneSession::Start::Ready) << why;
        std::vector<std::string> way;
        for (const HintTable::Entry* e = l.table.Find(session.Key()); e && e->distance > 0;
             e = l.table.Find(session.Key())) {
            way.push_back(e->action);
            session.Perform(e->action, why);
        }
        return way;
    }

    const Level* Find(const std::string& name) const {
        for (const Level& l : levels_) {
            if (l.name == name) {
                return &l;
            }
        }
        return nullptr;
    }

    test::TempDir data_;
    std::vector<Level> levels_;
};

TEST_F(LiveHints, EveryLevelIsPlayedToItsGoalByItsHintsAlone) {
    for (const Level& l : levels_) {
        const std::vector<std::string> way = HintedWay(l);
        ASSERT_FALSE(way.empty()) << l.name;
        std::string script = kOpening;
        std::vector<std::string> expected;
        for (size_t i = 0; i < way.size(); ++i) {
            script += kAsk + AsPlayer(way[i]);
            expected.push_back("hint: " + way[i] + " (" + std::to_string(way.size() - i) +
                               " to go)");
        }
        const json state = PlayLive(l.name, script);
        ASSERT_TRUE(state.is_object()) << l.name;
        EXPECT_EQ(HintLines(state), expected) << l.name;
        EXPECT_TRUE(state["overlay"]["levelComplete"].get<bool>()) << l.name;
        // Helped: counted in the level's record, and no mark on the overlay.
        EXPECT_FALSE(state["overlay"]["noHintMark"].get<bool>()) << l.name;
        EXPECT_EQ(state["tracking"]["record"]["hints"], way.size()) << l.name;
    }
}

TEST_F(LiveHints, ASolveWithoutHintsGetsTheMark) {
    const Level& l = levels_.front();
    std::string script = kOpening;
    for (const std::string& a : HintedWay(l)) {
        script += AsPlayer(a);
    }
    const json state = PlayLive(l.name, script);
    EXPECT_TRUE(state["overlay"]["levelComplete"].get<bool>());
    EXPECT_TRUE(state["overlay"]["noHintMark"].get<bool>());
    EXPECT_EQ(state["tracking"]["record"]["hints"], 0);
}

TEST_F(LiveHints, TheShownHintIsInTheDumpAndGoesWhenThePlayerMoves) {
    const Level& l = levels_.front();
    const std::vector<std::string> way = HintedWay(l);
    ASSERT_FALSE(way.empty());
    const json asked = PlayLive(l.name, std::string(kOpening) + kAsk);
    EXPECT_EQ(asked["hint"]["action"], way[0]);
    EXPECT_EQ(asked["hint"]["given"], 1);
    EXPECT_EQ(asked["tapHint"]["running"], true);
    const json moved = PlayLive(l.name, std::string(kOpening) + kAsk + AsPlayer(way[0]));
    EXPECT_TRUE(moved["hint"]["action"].is_null()) << moved["hint"].dump();
    EXPECT_EQ(moved["tapHint"]["running"], false);
}

// Everything but the hint's own sections is the same with and without asking.
TEST_F(LiveHints, AskingChangesNothingOfTheLevel) {
    for (const char* name : {"Tut_1", "Tele_1"}) {
        if (!Find(name)) {
            continue;
        }
        // A key that does nothing takes the same frames as H.
        json without = PlayLive(name, std::string(kOpening) + "key press j\nwait 0.5\n");
        json with = PlayLive(name, std::string(kOpening) + kAsk);
        ASSERT_TRUE(with["hint"]["action"].is_string()) << name << ": " << with["hint"].dump();
        for (json* dump : {&without, &with}) {
            for (const char* own : {"hint", "tapHint", "tracking", "log"}) {
                dump->erase(own);
            }
        }
        EXPECT_EQ(without, with) << name << ":\n" << json::diff(without, with).dump(1);
    }
}

// Random moves until the table calls the position a dead end, then the same moves live.
TEST_F(LiveHints, ADeadEndSaysSoAndPointsAtUndo) {
    const Level* l = nullptr;
    std::vector<std::string> moves;
    for (const Level& candidate : levels_) {
        SceneSession session = Session(candidate);
        std::string why;
        ASSERT_EQ(session.Restart(why), SceneSession::Start::Ready) << why;
        const auto start = session.Save();
        std::mt19937 random(24);
        for (int attempt = 0; attempt < 20 && !l; ++attempt) {
            session.Restore(*start);
            moves.clear();
            for (int m = 0; m < 4 && !session.Won(); ++m) {
                const std::vector<std::string> actions = session.Actions();
                const std::string a = actions[random() % actions.size()];
                if (session.Perform(a, why) != SceneSession::Outcome::Done) {
                    continue;
                }
                moves.push_back(a);
                const HintTable::Entry* e = candidate.table.Find(session.Key());
                if (e && e->distance == LevelSearch::kDeadEnd) {
                    l = &candidate;
                    break;
                }
            }
        }
        if (l) {
            break;
        }
    }
    if (!l) {
        GTEST_SKIP() << "no level of this build has a dead end within four random moves";
    }
    std::string script = kOpening;
    for (const std::string& m : moves) {
        script += AsPlayer(m);
    }
    const json stuck = PlayLive(l->name, script + kAsk);
    EXPECT_EQ(stuck["hint"]["deadEnd"], true) << l->name << ": " << stuck["hint"].dump();
    EXPECT_EQ(stuck["hint"]["message"], "No way to the goal from here: undo or restart");
    // Undo: the message goes with the position it was about.
    const json undone = PlayLive(l->name, script + kAsk + "key press e\nwait 3\n");
    EXPECT_TRUE(undone["hint"]["message"].is_null()) << undone["hint"].dump();
    EXPECT_TRUE(undone["hint"]["action"].is_null());
}

TEST_F(LiveHints, TheSettingHidesTheButtonAndTheKeyDoesNothing) {
    const Level& l = levels_.front();
    const json off =
        PlayLive(l.name, std::string(kOpening) + kAsk, R"({"hintsEnabled": {"int": 0}})");
    EXPECT_EQ(off["hint"]["buttonShown"], false);
    EXPECT_TRUE(off["hint"]["action"].is_null());
    EXPECT_EQ(off["hint"]["given"], 0);
    EXPECT_EQ(off["settings"]["hintsEnabled"], false);
    const json on = PlayLive(l.name, std::string(kOpening) + kAsk);
    EXPECT_EQ(on["hint"]["buttonShown"], true);
    EXPECT_EQ(on["hint"]["given"], 1);
}

} // namespace
} // namespace qv
