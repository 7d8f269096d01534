// Every shipped level with a hint table (the sanitizer build writes a few), played by the level
// checker's own session: from the start and from positions reached by random moves, the hinted
// action keeps the goal in reach and brings it one action nearer, and a position the table
// calls a dead end leads only to dead ends.
#include "ShippedHints.h"
#include "levelcheck/SceneSession.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/Storage.h"
#include "solver/HintTable.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace qv {
namespace {

using test::LevelHints;

class ShippedLevelHints : public ::testing::Test {
protected:
    void SetUp() override {
        Storage::SetDataPathOverride(data_.path());
        Log::SetEcho(false);
        Mixer::Install(nullptr);
        ASSERT_TRUE(SceneManager::LoadBuildList());
    }
    void TearDown() override {
        SceneManager::SetBuildList({});
        Log::SetEcho(true);
        Storage::ResetDataPath();
    }

    test::TempDir data_;
};

using Outcome = SceneSession::Outcome;

// Every action from a dead end is refused, changes nothing, or leads to another dead end.
void ExpectOnlyDeadEndsAhead(SceneSession& session, const HintTable& table,
                             const std::string& where) {
    const auto here = session.Save();
    ASSERT_TRUE(here);
    for (const std::string& a : session.Actions()) {
        std::string why;
        if (session.Perform(a, why) == Outcome::Done) {
            EXPECT_FALSE(session.Won()) << where << ", then " << a;
            const HintTable::Entry* e = table.Find(session.Key());
            ASSERT_NE(e, nullptr) << where << ", then " << a << ": a position the table lacks";
            EXPECT_EQ(e->distance, LevelSearch::kDeadEnd) << where << ", then " << a;
        }
        ASSERT_TRUE(session.Restore(*here));
    }
}

// Follows the hints to the goal from where the session is. Returns the hinted actions.
std::vector<std::string> FollowHints(SceneSession& session, const HintTable& table,
                                     const std::string& where) {
    std::vector<std::string> played;
    const HintTable::Entry* e = table.Find(session.Key());
    EXPECT_NE(e, nullptr) << where << ": a position the table lacks";
    while (e && e->distance > 0) {
        const int distance = e->distance;
        std::string why;
        EXPECT_EQ(session.Perform(e->action, why), Outcome::Done) << where << ": " << why;
        played.push_back(e->action);
        const std::string at = where + ", then " + e->action;
        if (distance == 1) {
            EXPECT_TRUE(session.Won()) << at;
            return played;
        }
        e = table.Find(session.Key());
        EXPECT_NE(e, nullptr) << at << ": a position the table lacks";
        if (e) {
            EXPECT_EQ(e->distance, distance - 1) << at;
            if (e->distance != distance - 1) {
                return played;
            }
        }
    }
    if (e && e->distance == LevelSearch::kDeadEnd) {
        ExpectOnlyDeadEndsAhead(session, table, where);
    }
    return played;
}

TEST_F(ShippedLevelHints, HintsLeadToTheGoalFromTheStartAndAfterRandomMoves) {
    std::vector<std::string> errors;
    const std::vector<LevelHints> levels = test::ShippedHints(errors);
    for (const std::string& error : errors) {
        ADD_FAILURE() << error;
    }
    ASSERT_FALSE(levels.empty()) << "the build wrote no hint tables";
    int deadEnds = 0;
    for (const LevelHints& l : levels) {
        const int index = l.index;
        SceneSession session([index](std::string&) { return SceneManager::LoadSceneNow(index); });
        std::string why;
        ASSERT_EQ(session.Restart(why), SceneSession::Start::Ready) << l.name << ": " << why;
        const auto start = session.Save();
        ASSERT_TRUE(start);
        const HintTable::Entry* first = l.table.Find(session.Key());
        ASSERT_NE(first, nullptr) << l.name << ": the start is not in the table";
        EXPECT_GT(first->distance, 0) << l.name;
        EXPECT_EQ(static_cast<int>(FollowHints(session, l.table, l.name).size()), first->distance)
            << l.name;

        std::mt19937 random(27u + static_cast<unsigned>(index));
        for (int walk = 1; walk <= 3; ++walk) {
            ASSERT_TRUE(session.Restore(*start)) << l.name;
            std::string where = l.name + " after";
            bool settled = true;
            for (int m = 0; m < 2 * walk && !session.Won(); ++m) {
                const std::vector<std::string> actions = session.Actions();
                const std::string& a = actions[random() % actions.size()];
                const Outcome o = session.Perform(a, why);
                settled = o != Outcome::Busy;
                if (o == Outcome::Done) {
                    where += " " + a + ",";
                }
                if (!settled) {
                    break;
                }
            }
            if (!settled || session.Won()) {
                continue;
            }
            const HintTable::Entry* e = l.table.Find(session.Key());
            deadEnds += e && e->distance == LevelSearch::kDeadEnd ? 1 : 0;
            FollowHints(session, l.table, where);
        }
        EXPECT_TRUE(session.gameErrors().empty()) << l.name << ": " << session.gameErrors()[0];
    }
    // Random moves into a dead end happen on the teleport and time levels; a run that never
    // met one tested nothing of them.
    if (levels.size() > 10) {
        EXPECT_GT(deadEnds, 0);
    }
}

} // namespace
} // namespace qv
