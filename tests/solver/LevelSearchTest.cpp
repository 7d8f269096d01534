#include "solver/LevelSearch.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace qv {
namespace {

using Session = LevelSearch::Session;
using Verdict = LevelSearch::Verdict;

// A made-up puzzle: a counter starts at `start`; "+1" adds one, "*2" doubles (once per start
// when `doubleOnce`), "wait" changes nothing and "stuck" never settles; won at `goal`. Values
// above `ceiling` are refused, so the puzzle is finite.
class CounterSession : public Session {
public:
    struct Saved : Session::Saved {
        int value = 0;
        bool doubled = false;
    };

    int start = 1, goal = 8, ceiling = 64;
    bool doubleOnce = false;
    // Whether the key tells a used doubling apart; a key that hides it hides a real difference.
    bool keyShowsDoubling = true;
    bool canSave = true;
    // Faults of a game's undo: a restore that refunds the one doubling, or lands one off.
    bool restoreRefundsDouble = false;
    bool restoreOffByOne = false;
    int badSnapshotOf = 0; // restoring this value's snapshot lands one off

    // A level that starts somewhere else each time.
    bool drifts = false;
    Start startAs = Start::Ready;

    int value = 0;
    bool doubled = false;
    int restarts = 0;

    Start Restart(std::string& why) override {
        ++restarts;
        value = drifts ? start + restarts : start;
        doubled = false;
        if (startAs != Start::Ready) {
            why = "cannot start";
        }
        return startAs;
    }
    std::vector<std::string> Actions() override { return {"wait", "stuck", "+1", "*2"}; }
    Outcome Perform(const std::string& a, std::string& why) override {
        if (a == "wait") {
            return Outcome::Refused;
        }
        if (a == "stuck") {
            why = "never settles";
            return Outcome::Busy;
        }
        const int next = a == "+1" ? value + 1 : value * 2;
        if (next > ceiling || (a == "*2" && doubleOnce && doubled)) {
            return Outcome::Refused;
        }
        doubled = doubled || a == "*2";
        value = next;
        return Outcome::Done;
    }
    std::string Key() override {
        return std::to_string(value) + (doubleOnce && keyShowsDoubling && doubled ? " used" : "");
    }
    bool Won() override { return value == goal; }
    std::shared_ptr<Session::Saved> Save() override {
        if (!canSave) {
            return nullptr;
        }
        auto s = std::make_shared<Saved>();
        s->value = value;
        s->doubled = doubled;
        return s;
    }
    bool Restore(const Session::Saved& saved) override {
        const auto& s = static_cast<const Saved&>(saved);
        value = s.value + (restoreOffByOne || s.value == badSnapshotOf ? 1 : 0);
        doubled = restoreRefundsDouble ? false : s.doubled;
        return true;
    }
};

bool HasNoteContaining(const LevelSearch::Result& r, const std::string& part) {
    for (const std::string& n : r.notes) {
        if (n.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

struct ShortestCase {
    const char* name;
    int start, goal;
    bool doubleOnce;
    std::vector<std::string> solution;
};

TEST(LevelSearch, FindsAShortestSolutionByRestoreAndByReplayAlike) {
    const ShortestCase cases[] = {
        {"already won", 5, 5, false, {}},
        // "+1" comes first, so it names the way to 2.
        {"doubling pays", 1, 8, false, {"+1", "*2", "*2"}},
        {"mixed", 1, 10, false, {"+1", "*2", "+1", "*2"}},
        {"double once", 1, 8, true, {"+1", "+1", "+1", "*2"}},
    };
    for (const ShortestCase& c : cases) {
        for (const bool replayOnly : {false, true}) {
            CounterSession s;
            s.start = c.start;
            s.goal = c.goal;
            s.doubleOnce = c.doubleOnce;
            LevelSearch::Limits limits;
            limits.replayOnly = replayOnly;
            const LevelSearch::Result r = LevelSearch(limits).Run(s);
            EXPECT_EQ(r.verdict, Verdict::Solved) << c.name << " replay " << replayOnly;
            EXPECT_EQ(r.solution, c.solution) << c.name << " replay " << replayOnly;
        }
    }
}

TEST(LevelSearch, PositionsAreReachedByRestoringWhenTheSessionCanSave) {
    CounterSession saving;
    CounterSession replaying;
    replaying.canSave = false;
    for (CounterSession* s : {&saving, &replaying}) {
        s->goal = 20;
        ASSERT_EQ(LevelSearch().Run(*s).verdict, Verdict::Solved);
    }
    // The first look, which the search starts from, and the replay of the solution.
    EXPECT_EQ(saving.restarts, 2);
    EXPECT_GT(replaying.restarts, 10);
}

TEST(LevelSearch, UnsolvableLevelCountsEveryReachablePosition) {
    CounterSession s;
    s.start = 2;
    s.goal = 1; // only grows
    s.ceiling = 9;
    const LevelSearch::Result r = LevelSearch().Run(s);
    EXPECT_EQ(r.verdict, Verdict::Unsolvable);
    EXPECT_EQ(r.explored, 8); // 2 to 9
    EXPECT_TRUE(r.solution.empty());
}

TEST(LevelSearch, GivesUpAtTheStateCap) {
    CounterSession s;
    s.goal = 0;
    s.ceiling = 1000;
    LevelSearch::Limits limits;
    limits.maxStates = 50;
    const LevelSearch::Result r = LevelSearch(limits).Run(s);
    EXPECT_EQ(r.verdict, Verdict::StateCap);
    EXPECT_EQ(r.explored, 50);
    EXPECT_FALSE(LevelSearch::Passes(r));
}

TEST(LevelSearch, BranchesThatNeverSettleAreDroppedWithCappedNotes) {
    CounterSession s;
    s.goal = 60;
    const LevelSearch::Result r = LevelSearch().Run(s);
    ASSERT_EQ(r.verdict, Verdict::Solved);
    ASSERT_EQ(r.notes.size(), static_cast<size_t>(LevelSearch::kMaxNotes));
    EXPECT_EQ(r.notes[0], "dropped 'stuck': never settles");
    EXPECT_EQ(r.notes[1], "dropped '+1, stuck': never settles");
    EXPECT_GT(r.notesLeftOut, 0);
}

TEST(LevelSearch, AnUndoThatLosesThePositionFallsBackToReplay) {
    CounterSession s;
    s.goal = 10;
    s.restoreOffByOne = true;
    const LevelSearch::Result r = LevelSearch().Run(s);
    EXPECT_EQ(r.verdict, Verdict::Solved);
    EXPECT_EQ(r.solution, (std::vector<std::string>{"+1", "*2", "+1", "*2"}));
    EXPECT_TRUE(HasNoteContaining(r,
                                  "restoring the snapshot of the start did not give that position "
                                  "back; replaying from the start from now on"))
        << (r.notes.empty() ? "" : r.notes[0]);
}

TEST(LevelSearch, ASolutionThatHoldsOnlyThroughUndoIsReplacedByTheTrueOne) {
    // The faulty undo gives the one doubling back and the key cannot tell, so "+1, *2, *2"
    // looks like a solution. Replaying finds one that holds (not the shortest: the key hides
    // whether the doubling was used).
    CounterSession s;
    s.goal = 8;
    s.doubleOnce = true;
    s.keyShowsDoubling = false;
    s.restoreRefundsDouble = true;
    const LevelSearch::Result r = LevelSearch().Run(s);
    EXPECT_EQ(r.verdict, Verdict::Solved);
    EXPECT_EQ(r.solution, (std::vector<std::string>{"+1", "+1", "*2", "+1", "+1"}));
    EXPECT_TRUE(HasNoteContaining(r, "does not hold when replayed ('*2' was refused)"));
}

TEST(LevelSearch, UnsolvableThroughUndoIsConfirmedByReplay) {
    CounterSession s;
    s.start = 2;
    s.goal = 1;
    s.ceiling = 9;
    const LevelSearch::Result r = LevelSearch().Run(s);
    EXPECT_EQ(r.verdict, Verdict::Unsolvable);
    EXPECT_TRUE(HasNoteContaining(r, "searching again by replay to be sure"));
}

// A solution from an earlier run is replayed once instead of searching; one that no longer
// wins (the level changed since) is searched again, and so is every whole graph.
TEST(LevelSearch, AKnownSolutionIsReplayedInsteadOfSearched) {
    const std::vector<std::string> shortest{"+1", "*2", "*2"};
    const std::vector<std::string> longer{"+1", "+1", "+1", "*2"};
    {
        CounterSession s;
        const LevelSearch::Result r = LevelSearch().RunKnown(s, longer);
        EXPECT_EQ(r.verdict, Verdict::Solved);
        EXPECT_EQ(r.solution, longer); // what was replayed, not searched for
        EXPECT_TRUE(r.notes.empty());
        EXPECT_EQ(s.restarts, 1);
    }
    {
        CounterSession s;
        s.goal = 10;
        const LevelSearch::Result r = LevelSearch().RunKnown(s, shortest);
        EXPECT_EQ(r.verdict, Verdict::Solved);
        EXPECT_EQ(r.solution, (std::vector<std::string>{"+1", "*2", "+1", "*2"}));
        ASSERT_FALSE(r.notes.empty());
        EXPECT_EQ(r.notes[0], "the known solution does not win any more (the level is not won at "
                              "the end); searched again");
    }
    {
        CounterSession s;
        s.start = 2;
        s.goal = 1; // only grows
        s.ceiling = 9;
        const LevelSearch::Result r = LevelSearch().RunKnown(s, {"wait"});
        EXPECT_EQ(r.verdict, Verdict::Unsolvable);
        EXPECT_EQ(r.notes[0], "the known solution does not win any more ('wait' was refused); "
                              "searched again");
    }
    {
        CounterSession s;
        s.startAs = Session::Start::NotALevel;
        const LevelSearch::Result r = LevelSearch().RunKnown(s, shortest);
        EXPECT_EQ(r.verdict, Verdict::NotALevel);
        EXPECT_TRUE(r.notes.empty());
    }
    {
        CounterSession s;
        LevelSearch::Limits limits;
        limits.wholeGraph = true;
        const LevelSearch::Result r = LevelSearch(limits).RunKnown(s, longer);
        EXPECT_EQ(r.solution, shortest);
        EXPECT_TRUE(r.complete);
    }
}

TEST(LevelSearch, ALevelThatPlaysDifferentlyEachTimeIsNoted) {
    CounterSession s;
    s.drifts = true;
    s.canSave = false;
    s.goal = 1000; // out of reach: every replay is compared
    s.ceiling = 20;
    const LevelSearch::Result r = LevelSearch().Run(s);
    EXPECT_EQ(r.verdict, Verdict::Unsolvable);
    EXPECT_TRUE(HasNoteContaining(r, "did not lead to the same position: the level does not "
                                     "play the same way twice"));
}

TEST(LevelSearch, StartFailuresAreVerdicts) {
    for (const auto& [start, verdict] :
         {std::pair{Session::Start::Failed, Verdict::LoadFailed},
          std::pair{Session::Start::NotALevel, Verdict::NotALevel}}) {
        CounterSession s;
        s.startAs = start;
        const LevelSearch::Result r = LevelSearch().Run(s);
        EXPECT_EQ(r.verdict, verdict);
        EXPECT_EQ(r.error, "cannot start");
    }
}

// From 1 towards 6 under a ceiling of 9: 8 (by 4 * 2) and 9 lead nowhere but up, so they are
// dead ends; the won 6 is no position of its own.
TEST(LevelSearch, TheWholeGraphGivesEveryPositionItsDistanceAndFirstAction) {
    struct Expected {
        const char* key;
        int distance;
        const char* action;
    };
    const Expected expected[] = {
        {"1", 3, "+1"},
        {"2", 2, "+1"},
        {"3", 1, "*2"},
        {"4", 2, "+1"},
        {"5", 1, "+1"},
        {"8", LevelSearch::kDeadEnd, ""},
        {"9", LevelSearch::kDeadEnd, ""},
    };
    for (const bool replayOnly : {false, true}) {
        CounterSession plain;
        plain.goal = 6;
        plain.ceiling = 9;
        CounterSession whole = plain;
        LevelSearch::Limits limits;
        limits.replayOnly = replayOnly;
        const LevelSearch::Result first = LevelSearch(limits).Run(plain);
        limits.wholeGraph = true;
        const LevelSearch::Result r = LevelSearch(limits).Run(whole);
        // Exploring on changes neither the verdict nor the solution.
        EXPECT_EQ(r.verdict, first.verdict);
        EXPECT_EQ(r.solution, first.solution);
        EXPECT_EQ(r.solution, (std::vector<std::string>{"+1", "+1", "*2"}));
        EXPECT_TRUE(first.positions.empty());
        EXPECT_TRUE(r.complete);
        ASSERT_EQ(r.positions.size(), std::size(expected)) << "replay " << replayOnly;
        for (size_t i = 0; i < r.positions.size(); ++i) {
            EXPECT_EQ(r.positions[i].key, expected[i].key);
            EXPECT_EQ(r.positions[i].distance, expected[i].distance) << expected[i].key;
            EXPECT_EQ(r.positions[i].action, expected[i].action) << expected[i].key;
        }
        EXPECT_EQ(r.deadEnds(), 2);
    }
}

TEST(LevelSearch, AWholeGraphCutByTheCapStillProvesTheLevelButIsNotComplete) {
    CounterSession s;
    s.goal = 3;
    s.ceiling = 1000;
    LevelSearch::Limits limits;
    limits.wholeGraph = true;
    limits.maxStates = 30;
    const LevelSearch::Result r = LevelSearch(limits).Run(s);
    EXPECT_EQ(r.verdict, Verdict::Solved);
    EXPECT_EQ(r.solution, (std::vector<std::string>{"+1", "+1"}));
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.positions.size(), 30u);
}

TEST(LevelSearch, AWonStartIsAWholeGraphOfOnePositionAtDistanceZero) {
    CounterSession s;
    s.start = 5;
    s.goal = 5;
    LevelSearch::Limits limits;
    limits.wholeGraph = true;
    const LevelSearch::Result r = LevelSearch(limits).Run(s);
    ASSERT_EQ(r.positions.size(), 1u);
    EXPECT_EQ(r.positions[0].distance, 0);
    EXPECT_TRUE(r.complete);
}

// A position whose own snapshot does not hold is reached by replaying its path from the
// start's snapshot; the search goes on restoring.
TEST(LevelSearch, ABadSnapshotIsReplayedFromTheStartsSnapshot) {
    CounterSession s;
    s.goal = 20;
    s.badSnapshotOf = 4;
    const LevelSearch::Result r = LevelSearch().Run(s);
    EXPECT_EQ(r.verdict, Verdict::Solved);
    EXPECT_EQ(r.solution, (std::vector<std::string>{"+1", "*2", "+1", "*2", "*2"}));
    EXPECT_TRUE(HasNoteContaining(r, "did not give that position back; reaching it by replay"));
    // The first look and the replay of the solution: no start of its own for the bad one.
    EXPECT_EQ(s.restarts, 2);
}

TEST(LevelSearch, SummaryLines) {
    LevelSearch::Result solved;
    solved.verdict = Verdict::Solved;
    solved.solution = {"tap 2 0 0", "camera +1", "tap 4 1 2"};
    LevelSearch::Result one = solved;
    one.solution = {"tap 1 0 0"};
    LevelSearch::Result none = solved;
    none.solution.clear();
    LevelSearch::Result unsolvable;
    unsolvable.verdict = Verdict::Unsolvable;
    unsolvable.explored = 123;
    LevelSearch::Result cap;
    cap.verdict = Verdict::StateCap;
    cap.explored = 20000;
    LevelSearch::Result skipped;
    skipped.verdict = Verdict::NotALevel;
    skipped.error = "no World and no Player";
    LevelSearch::Result failed;
    failed.verdict = Verdict::LoadFailed;
    const std::pair<LevelSearch::Result, const char*> cases[] = {
        {solved, "Tut_1: solved in 3 actions: tap 2 0 0, camera +1, tap 4 1 2"},
        {one, "Tut_1: solved in 1 action: tap 1 0 0"},
        {none, "Tut_1: solved in 0 actions"},
        {unsolvable, "Tut_1: UNSOLVABLE (explored 123 states)"},
        {cap, "Tut_1: UNDECIDED (gave up after 20000 states without a solution)"},
        {skipped, "Tut_1: skipped (no World and no Player)"},
        {failed, "Tut_1: failed to load"},
    };
    for (const auto& [r, line] : cases) {
        EXPECT_EQ(LevelSearch::Summary("Tut_1", r), line);
    }
    EXPECT_TRUE(LevelSearch::Passes(solved));
    EXPECT_TRUE(LevelSearch::Passes(skipped));
    EXPECT_FALSE(LevelSearch::Passes(unsolvable));
    EXPECT_FALSE(LevelSearch::Passes(failed));
}

} // namespace
} // namespace qv
