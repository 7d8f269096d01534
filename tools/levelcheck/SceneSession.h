#pragma once
// Plays a level scene for the level search: a fresh engine on a virtual clock for every start,
// frames of 1/60 s, and the actions, busy probes and state parts that the subsystems register
// in SolverRegistry. An action runs in a frame's input phase, where the script player's input
// runs; then frames run until the game is idle again (nothing busy, walking allowed or the level
// won) or until `settleSeconds` have passed. A position is saved as the undo snapshot plus the
// registered state parts.
#include "platform/core/Time.h"
#include "solver/LevelSearch.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qv {

class Engine;

class SceneSession : public LevelSearch::Session {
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

    // Actions of these kinds (by verb) are neither offered nor played: the level as a player
    // without that ability meets it.
    void LeaveOut(std::vector<std::string> verbs) { leftOut_ = std::move(verbs); }

    // Distinct error lines the game logged while being played, oldest first.
    const std::vector<std::string>& gameErrors() const { return gameErrors_; }

private:
    class Position;
    void Frame();
    bool Idle();
    // Frames until the game is idle on two frames running; false when it never is.
    bool Settle(std::string& why);
    void Stop();
    bool IsLeftOut(const std::string& action) const;

    Loader load_;
    float settleSeconds_;
    // Owned here so each start begins at time zero with nothing left over.
    std::unique_ptr<VirtualClock> clock_;
    std::unique_ptr<Engine> engine_;
    std::function<void()> pending_; // the action for the next frame's input phase
    std::vector<std::string> leftOut_;
    std::vector<std::string> gameErrors_;
    int logId_ = 0;
    int starts_ = 0;
    bool loading_ = false;
};

} // namespace qv
