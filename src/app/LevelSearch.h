#pragma once
// The level checker's search: breadth first over what a player can do in a level (tap a tile,
// turn the camera), played by the game's own code on a virtual clock, for the shortest sequence
// of actions that reaches the goal. The search asks a Session to play; SceneSession plays a real
// level scene, and tests can hand in a made-up puzzle.
//
// A position is come back to by restoring the undo snapshot taken there, which is quick; a
// solution found that way is then replayed from a fresh start of the level, and when it does
// not hold up, or a restore does not give the position back, or the level looks unsolvable, the
// search runs again replaying every position from a fresh start. Replays trust nothing but the
// game's own rules.
#include "platform/core/Time.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace qv {

class Engine;
class Tile;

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
    };

    enum class Verdict { Solved, Unsolvable, StateCap, NotALevel, LoadFailed };
    struct Result {
        Verdict verdict = Verdict::Unsolvable;
        std::vector<std::string> solution;
        int explored = 0; // distinct positions seen
        // Branches dropped and other things worth knowing, at most kMaxNotes of them.
        std::vector<std::string> notes;
        int notesLeftOut = 0;
        std::string error; // why the level did not load
    };
    static constexpr int kMaxNotes = 20;

    LevelSearch() = default;
    explicit LevelSearch(Limits limits) : limits_(limits) {}
    Result Run(Session& session) const;

    // One line: "NAME: solved in 3 actions: tap 2 0 0, camera +1, tap 4 1 2",
    // "NAME: UNSOLVABLE (explored 123 states)", "NAME: failed to load", ...
    static std::string Summary(const std::string& level, const Result& r);
    // Whether a level with this result may ship.
    static bool Passes(const Result& r) {
        return r.verdict == Verdict::Solved || r.verdict == Verdict::NotALevel;
    }

    // Plays a level scene: a fresh engine on a virtual clock for every start, frames of 1/60 s,
    // taps delivered the way the script command "tap X Y Z" delivers them and camera steps
    // through CameraRotation. After an action, frames run until the game is idle again (no walk,
    // fall or hold, no platform moving, no camera turn, walking allowed or the level won) or
    // until `settleSeconds` have passed.
    class SceneSession : public Session {
    public:
        // Puts the level into the current engine; false with a reason when it cannot.
        using Loader = std::function<bool(std::string& why)>;
        explicit SceneSession(Loader load, float settleSeconds = 20.0f);
        ~SceneSession() override;

        Start Restart(std::string& why) override;
        std::vector<std::string> Actions() override;
        Outcome Perform(const std::string& action, std::string& why) override;
        std::string Key() override;
        bool Won() override;
        std::shared_ptr<Saved> Save() override;
        bool Restore(const Saved& saved) override;

        // Distinct error lines the game logged while being played, oldest first.
        const std::vector<std::string>& gameErrors() const { return gameErrors_; }

    private:
        class Position;
        void Frame();
        bool Idle();
        // Frames until the game is idle on two frames running; false when it never is.
        bool Settle(std::string& why);
        void Stop();

        Loader load_;
        float settleSeconds_;
        // Owned here so each start begins at time zero with nothing left over.
        std::unique_ptr<VirtualClock> clock_;
        std::unique_ptr<Engine> engine_;
        std::function<void()> pending_; // the action for the next frame's input phase
        // Tiles by their order in the scene, so keys of separate starts compare equal.
        std::unordered_map<const Tile*, int> tileIds_;
        std::vector<std::string> gameErrors_;
        int logId_ = 0;
        int starts_ = 0;
        bool loading_ = false;
    };

private:
    struct Node {
        int parent = -1;
        std::string action;
        std::string key;
        std::shared_ptr<Session::Saved> saved;
    };
    class Search;

    Limits limits_;
};

} // namespace qv
