#include "solver/LevelSearch.h"

#include <algorithm>
#include <unordered_set>

namespace qv {

namespace {

std::string Join(const std::vector<std::string>& parts, const char* separator) {
    std::string out;
    for (const std::string& p : parts) {
        if (!out.empty()) {
            out += separator;
        }
        out += p;
    }
    return out;
}

void AddNote(LevelSearch::Result& r, std::string note) {
    if (static_cast<int>(r.notes.size()) < LevelSearch::kMaxNotes) {
        r.notes.push_back(std::move(note));
    } else {
        ++r.notesLeftOut;
    }
}

} // namespace

// One breadth-first pass over the positions of a level.
class LevelSearch::Search {
public:
    Search(Session& session, const Limits& limits, bool useSaved, Result& result)
        : session_(session), limits_(limits), useSaved_(useSaved), result_(result) {}

    void Explore() {
        std::string why;
        if (session_.Restart(why) != Session::Start::Ready) {
            result_.verdict = Verdict::LoadFailed;
            result_.error = why;
            return;
        }
        Add(-1, {}, session_.Key());
        if (session_.Won()) {
            Finish(Verdict::Solved);
            return;
        }
        bool atStart = true;
        for (int i = 0; i < static_cast<int>(nodes_.size()); ++i) {
            if (!(atStart || GoTo(i))) {
                continue;
            }
            atStart = false;
            const std::vector<std::string> actions = session_.Actions();
            bool here = true;
            for (const std::string& a : actions) {
                if (!here && !GoTo(i)) {
                    break;
                }
                here = false;
                const Session::Outcome o = session_.Perform(a, why);
                if (o == Session::Outcome::Refused) {
                    here = true;
                    continue;
                }
                if (session_.Won()) {
                    result_.solution = PathTo(i);
                    result_.solution.push_back(a);
                    Finish(Verdict::Solved);
                    return;
                }
                if (o == Session::Outcome::Busy) {
                    AddNote(result_, "dropped " + Quote(i, a) + ": " + why);
                    continue;
                }
                std::string key = session_.Key();
                if (key == nodes_[static_cast<size_t>(i)].key) {
                    here = true; // nothing that matters changed, so the next action starts here
                    continue;
                }
                if (visited_.count(key)) {
                    continue;
                }
                Add(i, a, std::move(key));
                if (static_cast<int>(visited_.size()) >= limits_.maxStates) {
                    Finish(Verdict::StateCap);
                    return;
                }
            }
        }
        Finish(Verdict::Unsolvable);
    }

    // Whether some position was reached by restoring a snapshot rather than by replaying.
    bool restored() const { return restored_; }

private:
    void Add(int parent, std::string action, std::string key) {
        visited_.insert(key);
        nodes_.push_back(
            {parent, std::move(action), std::move(key), useSaved_ ? session_.Save() : nullptr});
    }

    void Finish(Verdict v) {
        result_.verdict = v;
        result_.explored = static_cast<int>(visited_.size());
    }

    std::vector<std::string> PathTo(int i) const {
        std::vector<std::string> path;
        for (; i > 0; i = nodes_[static_cast<size_t>(i)].parent) {
            path.push_back(nodes_[static_cast<size_t>(i)].action);
        }
        std::reverse(path.begin(), path.end());
        return path;
    }

    std::string Quote(int i, const std::string& last = {}) const {
        std::vector<std::string> path = PathTo(i);
        if (!last.empty()) {
            path.push_back(last);
        }
        return path.empty() ? "the start" : "'" + Join(path, ", ") + "'";
    }

    // Brings the session to node i: by its snapshot when there is one, else by replaying.
    bool GoTo(int i) {
        const Node& n = nodes_[static_cast<size_t>(i)];
        if (useSaved_ && n.saved) {
            if (session_.Restore(*n.saved) && session_.Key() == n.key) {
                restored_ = true;
                return true;
            }
            AddNote(result_, "restoring the snapshot of " + Quote(i) +
                                 " did not give that position back; replaying from the start "
                                 "from now on");
            useSaved_ = false;
        }
        std::string why;
        if (session_.Restart(why) != Session::Start::Ready) {
            AddNote(result_, "the level did not start again: " + why);
            return false;
        }
        for (const std::string& a : PathTo(i)) {
            if (session_.Perform(a, why) != Session::Outcome::Done) {
                AddNote(result_, "replaying " + Quote(i) + " failed at '" + a + "'" +
                                     (why.empty() ? std::string() : ": " + why));
                return false;
            }
        }
        if (session_.Key() != n.key) {
            AddNote(result_, "replaying " + Quote(i) +
                                 " did not lead to the same position: the level does not play "
                                 "the same way twice");
            return false;
        }
        return true;
    }

    Session& session_;
    const Limits& limits_;
    bool useSaved_;
    bool restored_ = false;
    Result& result_;
    std::vector<Node> nodes_;
    std::unordered_set<std::string> visited_;
};

namespace {

// Whether `solution` wins when played from a fresh start.
bool Replays(LevelSearch::Session& session, const std::vector<std::string>& solution,
             std::string& why) {
    using Session = LevelSearch::Session;
    if (session.Restart(why) != Session::Start::Ready) {
        return false;
    }
    for (size_t i = 0; i < solution.size(); ++i) {
        const Session::Outcome o = session.Perform(solution[i], why);
        const bool last = i + 1 == solution.size();
        if (o == Session::Outcome::Refused || (o == Session::Outcome::Busy && !last)) {
            why = "'" + solution[i] + "' " +
                  (o == Session::Outcome::Refused ? "was refused" : "did not settle: " + why);
            return false;
        }
    }
    if (!session.Won()) {
        why = "the level is not won at the end";
        return false;
    }
    return true;
}

} // namespace

LevelSearch::Result LevelSearch::Run(Session& session) const {
    Result r;
    std::string why;
    switch (session.Restart(why)) {
    case Session::Start::NotALevel:
        r.verdict = Verdict::NotALevel;
        r.error = why;
        return r;
    case Session::Start::Failed:
        r.verdict = Verdict::LoadFailed;
        r.error = why;
        return r;
    case Session::Start::Ready:
        break;
    }
    bool useSaved = !limits_.replayOnly;
    for (;;) {
        r.solution.clear();
        Search search(session, limits_, useSaved, r);
        search.Explore();
        if (!useSaved || !search.restored()) {
            return r;
        }
        // Snapshots are the game's undo; a verdict reached through them is checked by replay.
        if (r.verdict == Verdict::Solved) {
            if (Replays(session, r.solution, why)) {
                return r;
            }
            AddNote(r, "the solution found by restoring snapshots does not hold when replayed (" +
                           why + "); searching again by replay");
        } else if (r.verdict == Verdict::Unsolvable) {
            AddNote(r, "no solution found by restoring snapshots; searching again by replay to "
                       "be sure");
        } else {
            return r;
        }
        useSaved = false;
    }
}

std::string LevelSearch::Summary(const std::string& level, const Result& r) {
    switch (r.verdict) {
    case Verdict::Solved: {
        const size_t n = r.solution.size();
        std::string line =
            level + ": solved in " + std::to_string(n) + (n == 1 ? " action" : " actions");
        return n == 0 ? line : line + ": " + Join(r.solution, ", ");
    }
    case Verdict::Unsolvable:
        return level + ": UNSOLVABLE (explored " + std::to_string(r.explored) + " states)";
    case Verdict::StateCap:
        return level + ": UNDECIDED (gave up after " + std::to_string(r.explored) +
               " states without a solution)";
    case Verdict::NotALevel:
        return level + ": skipped (" + r.error + ")";
    case Verdict::LoadFailed:
        return level + ": failed to load";
    }
    return level + ": ?";
}

} // namespace qv
