/*
 * Searches a level breadth first by playing actions on a Session, and reports a winning action
 * list or, for a whole graph, a distance and next action per position. Run starts the session and
 * lets Search::Explore expand positions in the order found, with GoTo bringing the session back to
 * a position between actions. GoTo prefers snapshots and falls back on replay. A solved or
 * unsolvable verdict that relied on snapshots is confirmed by replay or searched again without
 * them. Everything shares the one session, so each step must know which position it stands in.
 */
#include "solver/LevelSearch.h"

#include <algorithm>
#include <unordered_map>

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
    // Notes past the limit are only counted, which keeps a badly behaved level from flooding the
    // result.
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

    // `fresh`: the session has just been started and not played since, so it need not load
    // the level once more.
    void Explore(bool fresh) {
        std::string why;
        if (!fresh && session_.Restart(why) != Session::Start::Ready) {
            result_.verdict = Verdict::LoadFailed;
            result_.error = why;
            return;
        }
        // The start must be node 0: PathTo stops there, and FromStartSnapshot compares with the
        // front node's key.
        Add(-1, {}, session_.Key());
        // A start that is already won is not expanded. Its solution stays empty and its distance
        // becomes 0.
        if (session_.Won()) {
            wonAtStart_ = true;
            result_.complete = limits_.wholeGraph;
            Finish(Verdict::Solved);
            return;
        }
        bool atStart = true;
        // The node list doubles as the queue and grows during the loop, so the size is read each
        // time and nodes are reached by index; Add may move them in memory.
        for (int i = 0; i < static_cast<int>(nodes_.size()); ++i) {
            // The session already stands at the start for node 0. A node that cannot be reached
            // again is passed over, after GoTo has reported why.
            if (!(atStart || GoTo(i))) {
                continue;
            }
            atStart = false;
            const std::vector<std::string> actions = session_.Actions();
            // True while the session still stands at node i. Any action that may have moved it
            // clears this, and the next action first goes back.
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
                // Asked before the Busy case, so an action that wins while things are still moving
                // counts as a win. Winning positions get no node of their own, only an edge to
                // kWon.
                if (session_.Won()) {
                    // Nodes come in order of depth, so the first win has the fewest actions of
                    // those found and later ones do not replace it.
                    if (!solved_) {
                        solved_ = true;
                        result_.solution = PathTo(i);
                        result_.solution.push_back(a);
                        if (!limits_.wholeGraph) {
                            Finish(Verdict::Solved);
                            return;
                        }
                    }
                    Link(i, kWon, a);
                    continue;
                }
                // An unsettled position has no dependable key, so it is neither linked nor added.
                if (o == Session::Outcome::Busy) {
                    AddNote(result_, "dropped " + Quote(i, a) + ": " + why);
                    continue;
                }
                std::string key = session_.Key();
                if (key == nodes_[static_cast<size_t>(i)].key) {
                    here = true; // nothing that matters changed, so the next action starts here
                    continue;
                }
                // A position met before gets only the edge, which may lead back to an earlier node
                // or form a loop.
                if (const auto seen = visited_.find(key); seen != visited_.end()) {
                    Link(i, seen->second, a);
                    continue;
                }
                // Link comes first because the present size is the index Add is about to give;
                // after Add it would be one too high.
                Link(i, static_cast<int>(nodes_.size()), a);
                // Add saves a snapshot, so the session must still stand in the new position here.
                Add(i, a, std::move(key));
                // The start counts too: with maxStates 3 the search stops at the second new
                // position. The result then stays marked incomplete.
                if (static_cast<int>(visited_.size()) >= limits_.maxStates) {
                    // A cut graph still proves the level when a win was found in it.
                    Finish(solved_ ? Verdict::Solved : Verdict::StateCap);
                    return;
                }
            }
        }
        result_.complete = limits_.wholeGraph;
        Finish(solved_ ? Verdict::Solved : Verdict::Unsolvable);
    }

    // Whether some position was reached by restoring a snapshot rather than by replaying.
    bool restored() const { return restored_; }

private:
    void Add(int parent, std::string action, std::string key) {
        // The index is taken before the push and the key copied before it is moved, so both
        // containers agree on the node's number.
        visited_.emplace(key, static_cast<int>(nodes_.size()));
        nodes_.push_back(
            {parent, std::move(action), std::move(key), useSaved_ ? session_.Save() : nullptr, {}});
        if (nodes_.size() == 1) {
            start_ = nodes_.front().saved;
        }
    }

    // Edges serve only Distances, so a search that just wants a solution stores none.
    void Link(int from, int to, const std::string& action) {
        if (limits_.wholeGraph) {
            nodes_[static_cast<size_t>(from)].edges.emplace_back(to, action);
        }
    }

    void Finish(Verdict v) {
        result_.verdict = v;
        result_.explored = static_cast<int>(visited_.size());
        if (limits_.wholeGraph) {
            Distances();
        }
    }

    // Backwards from the goal: a position's distance is one more than the nearest of the
    // positions its actions lead to, and its action the first in action order that leads there.
    void Distances() {
        // If node 0 leads to 1, and 1 leads both to the goal and to a stuck node 2, then 1 gets
        // distance 1, 0 gets 2, and 2 keeps kDeadEnd. In a cut graph kDeadEnd means only that no
        // recorded edges lead to a win; the result's complete flag tells the two apart.
        const size_t n = nodes_.size();
        std::vector<std::vector<int>> before(n);
        std::vector<int> distance(n, kDeadEnd);
        std::vector<int> queue;
        for (size_t i = 0; i < n; ++i) {
            for (const auto& [to, action] : nodes_[i].edges) {
                if (to == kWon) {
                    // A node with several winning actions enters the queue once.
                    if (distance[i] == kDeadEnd) {
                        distance[i] = 1;
                        queue.push_back(static_cast<int>(i));
                    }
                } else {
                    before[static_cast<size_t>(to)].push_back(static_cast<int>(i));
                }
            }
        }
        // The queue runs in order of rising distance, so the first distance a node receives is its
        // smallest and is never overwritten.
        for (size_t q = 0; q < queue.size(); ++q) {
            const int at = queue[q];
            for (const int from : before[static_cast<size_t>(at)]) {
                if (distance[static_cast<size_t>(from)] == kDeadEnd) {
                    distance[static_cast<size_t>(from)] = distance[static_cast<size_t>(at)] + 1;
                    queue.push_back(from);
                }
            }
        }
        result_.positions.clear();
        result_.positions.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            Position p{nodes_[i].key, wonAtStart_ ? 0 : distance[i], {}};
            for (const auto& [to, action] : nodes_[i].edges) {
                const int next = to == kWon ? 0 : distance[static_cast<size_t>(to)];
                // An action fits when it leads exactly one step nearer; at distance 1 that is a
                // winning action, whose next value is 0.
                if (p.distance > 0 && next == p.distance - 1) {
                    p.action = action;
                    break;
                }
            }
            result_.positions.push_back(std::move(p));
        }
    }

    std::vector<std::string> PathTo(int i) const {
        std::vector<std::string> path;
        // Follows parents from i and leaves out node 0, which no action led to. For 5 with parent
        // 2 and 2 with parent 0, this collects the actions of 5 and 2, then reverses them.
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

    // Brings the session to node i: by its snapshot when there is one, else by replaying its
    // path, from the start's snapshot when that gives the start back, else from a fresh start.
    // A position reached by replay is saved again, so its next actions restore it.
    bool GoTo(int i) {
        // Nothing in this method adds a node, so the reference stays valid throughout.
        Node& n = nodes_[static_cast<size_t>(i)];
        if (useSaved_ && n.saved) {
            // A snapshot of an earlier start went with it: no fault of the game's undo.
            const bool restored = session_.Restore(*n.saved);
            // A successful restore is not enough: the key must match too, or the search would file
            // later results under the wrong position.
            if (restored && session_.Key() == n.key) {
                restored_ = true;
                return true;
            }
            if (restored) {
                // If the start still comes back correctly, only this node needs a replay. If not,
                // or if this node is the start itself, snapshots are given up for the rest of the
                // search.
                const bool startHolds = i > 0 && FromStartSnapshot();
                AddNote(result_, "restoring the snapshot of " + Quote(i) +
                                     " did not give that position back; " +
                                     (startHolds ? "reaching it by replay"
                                                 : "replaying from the start from now on"));
                if (!startHolds) {
                    useSaved_ = false;
                }
            }
        }
        // A failed replay is not reported here, because the restart below tries the same path
        // again.
        if (useSaved_ && i > 0 && FromStartSnapshot() && Replay(i, false)) {
            restored_ = true;
            n.saved = session_.Save();
            return true;
        }
        std::string why;
        if (session_.Restart(why) != Session::Start::Ready) {
            AddNote(result_, "the level did not start again: " + why);
            return false;
        }
        if (useSaved_) {
            // Saved between the restart and the replay, the only moment the session stands at the
            // start. It replaces the snapshot from the previous start.
            start_ = session_.Save();
        }
        if (!Replay(i, true)) {
            return false;
        }
        if (useSaved_) {
            n.saved = session_.Save();
        }
        return true;
    }

    // Restores the snapshot of the start taken in the session's current start.
    bool FromStartSnapshot() {
        return start_ && session_.Restore(*start_) && session_.Key() == nodes_.front().key;
    }

    // Plays node i's path from the start; `report` notes why it does not get there.
    bool Replay(int i, bool report) {
        std::string why;
        for (const std::string& a : PathTo(i)) {
            // Paths hold only actions that settled when first played, so any other outcome means
            // the level behaved differently this time.
            if (session_.Perform(a, why) != Session::Outcome::Done) {
                if (report) {
                    AddNote(result_, "replaying " + Quote(i) + " failed at '" + a + "'" +
                                         (why.empty() ? std::string() : ": " + why));
                }
                return false;
            }
        }
        // Every action can succeed and still end elsewhere, for instance when a level uses chance,
        // so the key decides.
        if (session_.Key() != nodes_[static_cast<size_t>(i)].key) {
            if (report) {
                AddNote(result_, "replaying " + Quote(i) +
                                     " did not lead to the same position: the level does not "
                                     "play the same way twice");
            }
            return false;
        }
        return true;
    }

    Session& session_;
    const Limits& limits_;
    bool useSaved_;
    // Also set when only the start was restored and the rest replayed, since that result depends
    // on a snapshot as well.
    bool restored_ = false;
    Result& result_;
    // In order of discovery, so a parent has a lower index than its children. The index is the
    // node's number in edges and in visited_.
    std::vector<Node> nodes_;
    std::unordered_map<std::string, int> visited_; // key to node
    std::shared_ptr<Session::Saved> start_;        // the start, in the session's current start
    bool solved_ = false;
    bool wonAtStart_ = false;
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
        // The last action may be unsettled, matching Explore, which accepts a win before it looks
        // at Busy. Earlier ones must settle, since the next action needs a resting position.
        if (o == Session::Outcome::Refused || (o == Session::Outcome::Busy && !last)) {
            why = "'" + solution[i] + "' " +
                  (o == Session::Outcome::Refused ? "was refused" : "did not settle: " + why);
            return false;
        }
    }
    // Asked only at the end, so an empty solution holds just when the start is already won.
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
    // This restart sorts out content that is no level, and leaves the session at the start for the
    // first Explore.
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
    // Runs at most twice: the second round has snapshots off and returns right after its search.
    // It is not fresh, because the first round has played the session.
    for (bool fresh = true;; fresh = false) {
        // Both rounds share the result, so what the first found is cleared while its notes are
        // kept.
        r.solution.clear();
        r.positions.clear();
        r.complete = false;
        Search search(session, limits_, useSaved, r);
        search.Explore(fresh);
        if (!useSaved || !search.restored()) {
            return r;
        }
        // Snapshots are the game's undo; a verdict reached through them is checked by replay.
        if (r.verdict == Verdict::Solved) {
            // Only the solution is replayed, from a real restart; if it wins, the first round's
            // result stands.
            if (Replays(session, r.solution, why)) {
                return r;
            }
            AddNote(r, "the solution found by restoring snapshots does not hold when replayed (" +
                           why + "); searching again by replay");
        } else if (r.verdict == Verdict::Unsolvable) {
            AddNote(r, "no solution found by restoring snapshots; searching again by replay to "
                       "be sure");
        } else {
            // Reaching the state limit or failing to load claims nothing about the level that a
            // replay could confirm.
            return r;
        }
        useSaved = false;
    }
}

LevelSearch::Result LevelSearch::RunKnown(Session& session,
                                          const std::vector<std::string>& known) const {
    // One solution says nothing about the other positions, so a whole graph needs the full search.
    if (limits_.wholeGraph) {
        return Run(session);
    }
    std::string why;
    if (Replays(session, known, why)) {
        Result r;
        r.verdict = Verdict::Solved;
        r.solution = known;
        return r;
    }
    Result r = Run(session);
    // When the level cannot be played at all, the error already explains it and blaming the known
    // solution would mislead.
    if (r.verdict != Verdict::NotALevel && r.verdict != Verdict::LoadFailed) {
        r.notes.insert(r.notes.begin(),
                       "the known solution does not win any more (" + why + "); searched again");
        // The new note goes in front so that it survives the limit: a full list grows by one, then
        // loses its last note, which is counted as left out.
        if (static_cast<int>(r.notes.size()) > kMaxNotes) {
            r.notes.pop_back();
            ++r.notesLeftOut;
        }
    }
    return r;
}

// Positions are filled only by a whole-graph search, so this is 0 after any other.
int LevelSearch::Result::deadEnds() const {
    return static_cast<int>(
        std::count_if(positions.begin(), positions.end(),
                      [](const Position& p) { return p.distance == kDeadEnd; }));
}

std::string LevelSearch::Summary(const std::string& level, const Result& r) {
    switch (r.verdict) {
    case Verdict::Solved: {
        const size_t n = r.solution.size();
        std::string line =
            level + ": solved in " + std::to_string(n) + (n == 1 ? " action" : " actions");
        // A level won at the start has no actions to list, so the line ends after the count.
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
