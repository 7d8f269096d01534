#pragma once
// The level checker's search: breadth first over what a player can do in a level, for the
// shortest sequence of actions that reaches the goal. The search knows no game: it asks a
// Session to play. tools/levelcheck's SceneSession plays a real level scene with the actions,
// busy probes and key parts the subsystems register in SolverRegistry; tests hand in made-up
// puzzles.
//
// A position is come back to by restoring the undo snapshot taken there, which is quick; a
// solution found that way is then replayed from a fresh start of the level, and when it does
// not hold up, or a restore does not give the position back, or the level looks unsolvable, the
// search runs again replaying every position from a fresh start. Replays trust nothing but the
// game's own rules.
#include <memory>
#include <string>
#include <vector>

namespace qv {

class LevelSearch {
public:
    class Session {
    public:
        // A position of the level to come back to without replaying.
        class Saved {
        public:
            virtual ~Saved() = default;
        };
        enum class Start { Ready, NotALevel, Failed };
        enum class Outcome {
            Done,    // played, and the game settled
            Refused, // the game took no notice; nothing changed
            Busy,    // the game had not settled by the time limit
        };

        virtual ~Session() = default;
        // Starts the level afresh and lets it settle; `why` tells what went wrong.
        virtual Start Restart(std::string& why) = 0;
        // What the player may try now, in a fixed order.
        virtual std::vector<std::string> Actions() = 0;
        virtual Outcome Perform(const std::string& action, std::string& why) = 0;
        // Equal exactly when two positions cannot be told apart.
        virtual std::string Key() = 0;
        virtual bool Won() = 0;
        // Sessions that cannot save positions are always replayed.
        virtual std::shared_ptr<Saved> Save() { return nullptr; }
        virtual bool Restore(const Saved&) { return false; }
    };

    struct Limits {
        int maxStates = 20000;
        bool replayOnly = false; // never restore saved positions
        // Explores past the first win, so every position's way to the goal is known; the
        // verdict and the solution stay those of the plain search.
        bool wholeGraph = false;
    };

    enum class Verdict { Solved, Unsolvable, StateCap, NotALevel, LoadFailed };
    // A position of the whole graph: how many actions it is from the goal (kDeadEnd when the
    // goal cannot be reached from it without undo) and the first action of a shortest way on.
    struct Position {
        std::string key;
        int distance = kDeadEnd;
        std::string action;
    };
    static constexpr int kDeadEnd = -1;
    struct Result {
        Verdict verdict = Verdict::Unsolvable;
        std::vector<std::string> solution;
        int explored = 0; // distinct positions seen
        // Branches dropped and other things worth knowing, at most kMaxNotes of them.
        std::vector<std::string> notes;
        int notesLeftOut = 0;
        std::string error; // why the level did not load
        // With wholeGraph: every position found, the start first; `complete` when the state cap
        // did not cut the graph short.
        std::vector<Position> positions;
        bool complete = false;
        int deadEnds() const;
    };
    static constexpr int kMaxNotes = 20;

    LevelSearch() = default;
    explicit LevelSearch(Limits limits) : limits_(limits) {}
    Result Run(Session& session) const;
    // Tries a solution an earlier search found first: when it still wins from a fresh start the
    // level is solved by it and nothing is explored; else (or with wholeGraph) this is Run.
    Result RunKnown(Session& session, const std::vector<std::string>& known) const;
    const Limits& limits() const { return limits_; }

    // One line: "NAME: solved in 3 actions: tap 2 0 0, camera +1, tap 4 1 2",
    // "NAME: UNSOLVABLE (explored 123 states)", "NAME: failed to load", ...
    static std::string Summary(const std::string& level, const Result& r);
    // Whether a level with this result may ship.
    static bool Passes(const Result& r) {
        return r.verdict == Verdict::Solved || r.verdict == Verdict::NotALevel;
    }

private:
    struct Node {
        int parent = -1;
        std::string action;
        std::string key;
        std::shared_ptr<Session::Saved> saved;
        // With wholeGraph: where each action leads (kWon for the goal), in action order.
        std::vector<std::pair<int, std::string>> edges;
    };
    static constexpr int kWon = -2;
    class Search;

    Limits limits_;
};

} // namespace qv
