/*
 * Runs the real game as a machine that takes one action at a time. Restart must succeed first: it
 * builds the clock and engine, hooks the input phase, loads the level and settles it. Perform then
 * parks a closure in `pending_`, plays one frame so the hook runs it, and settles again. Save and
 * Restore tie a snapshot to the start counter, because its objects die with the engine that made
 * them.
 */
#include "levelcheck/SceneSession.h"

#include "app/Modules.h"
#include "input/InputManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "player/Player.h"
#include "progression/GameOverUI.h"
#include "solver/SolverRegistry.h"
#include "world/Tile.h"
#include "world/World.h"

#include <algorithm>
#include <sstream>

namespace qv {

namespace {

constexpr float kStep = 1.0f / 60.0f;

} // namespace

// The undo snapshot of a position and its saved state parts, valid in the start that took it.
class SceneSession::Position : public Saved {
public:
    int start = 0; // which start of the level took it
    StateSnapshot snapshot;
    std::function<void()> restoreParts;
};

SceneSession::SceneSession(Loader load, float settleSeconds)
    : load_(std::move(load)), settleSeconds_(settleSeconds) {
    RegisterModules();
    logId_ = Log::Subscribe([this](const LogEntry& e) {
        // Keeps an error only while a level is being played: without an engine or during a load it
        // is ignored here. A text already in the list is dropped, and so is anything beyond
        // kMaxNotes. The list is not cleared by a restart, so it covers the whole session.
        if (e.level == LogLevel::Error && engine_ && !loading_ &&
            std::find(gameErrors_.begin(), gameErrors_.end(), e.text) == gameErrors_.end() &&
            gameErrors_.size() < static_cast<size_t>(LevelSearch::kMaxNotes)) {
            gameErrors_.push_back(e.text);
        }
    });
}

SceneSession::~SceneSession() {
    Stop();
    // The subscribed lambda holds `this`, so it must be gone before the object is.
    Log::Unsubscribe(logId_);
}

void SceneSession::Stop() {
    // The scene goes before the clock its engine reads.
    engine_.reset();
    clock_.reset();
    pending_ = nullptr;
}

LevelSearch::Session::Start SceneSession::Restart(std::string& why) {
    Stop();
    // A fresh start of the game: no input held, no block left.
    Input::Reset();
    // Counted before the load, so positions saved in an earlier start are refused from here on,
    // even if this start fails.
    ++starts_;
    clock_ = std::make_unique<VirtualClock>();
    engine_ = std::make_unique<Engine>(clock_.get());
    InstallSystems(*engine_);
    InputManager::BlockAllFor(-1.0f);
    // The action runs where the script player's input runs: after input rolled over, before the
    // frame's pointer events and updates.
    engine_->AddHook(FramePhase::Input, [this] {
        Input::BeginFrame();
        if (pending_) {
            // The action is moved out and the member cleared before the call, so it runs in one
            // frame only and the next frame finds nothing pending.
            const std::function<void()> action = std::move(pending_);
            pending_ = nullptr;
            action();
        }
    });

    bool loaded = false;
    std::vector<std::string> errors;
    {
        // Errors of the load itself belong to the load's verdict.
        LogCapture capture;
        // While this is set the subscriber skips errors, which the capture gathers instead.
        loading_ = true;
        loaded = load_(why);
        loading_ = false;
        errors = capture.Texts(LogLevel::Error);
    }
    if (!loaded) {
        // A reason given by the loader wins; otherwise the captured error lines are joined, one
        // per line, and the fixed text is the last resort.
        if (why.empty()) {
            for (const std::string& e : errors) {
                why += (why.empty() ? "" : "\n") + e;
            }
            if (why.empty()) {
                why = "the scene could not be loaded";
            }
        }
        Stop();
        return Start::Failed;
    }
    const bool hasWorld = engine_->FindObjectOfType<World>(true) != nullptr;
    const bool hasPlayer = World::walker() != nullptr;
    if (!hasWorld || !hasPlayer) {
        why = !hasWorld && !hasPlayer ? "no World and no Player"
              : !hasWorld             ? "no World"
                                      : "no Player";
        Stop();
        return Start::NotALevel;
    }
    if (!Settle(why)) {
        why = "the level never lets the player walk: " + why;
        Stop();
        return Start::Failed;
    }
    return Start::Ready;
}

void SceneSession::Frame() {
    clock_->Advance(kStep);
    engine_->Frame(kStep);
}

bool SceneSession::Idle() {
    // A won level counts as idle even where navigation is blocked, otherwise a winning action
    // would run into the time limit.
    return !SolverRegistry::AnyBusy() && (InputManager::MayNavigate() || Won());
}

bool SceneSession::Settle(std::string& why) {
    // Adding a half rounds to the nearest frame: 20 s at 1/60 s gives 1200, even if the float
    // quotient lands just below it. A limit under two frames can never succeed, as two idle frames
    // are needed.
    const int limit = static_cast<int>(settleSeconds_ / kStep + 0.5f);
    int idleFrames = 0;
    for (int frame = 0; frame < limit; ++frame) {
        Frame();
        // Twice running, so work handed on to the next frame counts as busy.
        idleFrames = Idle() ? idleFrames + 1 : 0;
        if (idleFrames == 2) {
            return true;
        }
    }
    std::ostringstream s;
    s << "the game was still busy after " << settleSeconds_ << " s";
    why = s.str();
    return false;
}

std::vector<std::string> SceneSession::Actions() {
    std::vector<std::string> out = SolverRegistry::Actions();
    out.erase(std::remove_if(out.begin(), out.end(),
                             [this](const std::string& a) { return IsLeftOut(a); }),
              out.end());
    return out;
}

bool SceneSession::IsLeftOut(const std::string& action) const {
    // The verb is the first word of the action; an action without words is never left out.
    const std::vector<std::string> words = SolverRegistry::Words(action);
    return !words.empty() &&
           std::find(leftOut_.begin(), leftOut_.end(), words[0]) != leftOut_.end();
}

LevelSearch::Session::Outcome SceneSession::Perform(const std::string& action, std::string& why) {
    if (!engine_) {
        why = "the level is not running";
        return Outcome::Refused;
    }
    std::vector<std::string> words = SolverRegistry::Words(action);
    // The checks before Frame refuse without playing anything, so the position is unchanged. A
    // refusal by the action itself comes after one frame has passed.
    const SolverRegistry::ActionKind* kind =
        words.empty() ? nullptr : SolverRegistry::FindActionKind(words[0]);
    if (!kind || !kind->perform) {
        why = "unknown action '" + action + "'";
        return Outcome::Refused;
    }
    if (IsLeftOut(action)) {
        why = "'" + words[0] + "' is left out of this search";
        return Outcome::Refused;
    }
    // `perform` gets the arguments without the verb. The verb is removed only now, as the lookup
    // and the messages above read words[0].
    words.erase(words.begin());
    bool taken = false;
    // The closure refers to locals of this call, so it has to be used up by the Frame call below
    // and must not outlive this function.
    pending_ = [&taken, &why, &words, kind] { taken = kind->perform(words, why); };
    Frame();
    if (!taken) {
        return Outcome::Refused;
    }
    return Settle(why) ? Outcome::Done : Outcome::Busy;
}

std::string SceneSession::Key() {
    return SolverRegistry::PositionKey();
}

bool SceneSession::Won() {
    // Either sign is enough: the game-over display is shown, or the player stands on a tile whose
    // type name is WinTile.
    if (const GameOverUI* ui = GameOverUI::instance.get(); ui && ui->shown()) {
        return true;
    }
    const Player* p = Player::instance.get();
    const Tile* t = p ? p->TryGetCurrentTile() : nullptr;
    return t && t->typeName() == "WinTile";
}

std::shared_ptr<LevelSearch::Session::Saved> SceneSession::Save() {
    if (!engine_) {
        return nullptr;
    }
    auto p = std::make_shared<Position>();
    p->start = starts_;
    p->snapshot = World::GetCurrentState();
    p->restoreParts = SolverRegistry::SaveStateParts();
    return p;
}

bool SceneSession::Restore(const Saved& saved) {
    const auto* p = dynamic_cast<const Position*>(&saved);
    // A snapshot holds the objects of the start that took it.
    if (!p || !engine_ || p->start != starts_) {
        return false;
    }
    // World state goes back first, then the registered parts. The frames that follow bring the
    // game to idle, so the caller can act at once; a time-out counts as a failed restore and its
    // reason is dropped.
    World::ApplyState(p->snapshot);
    p->restoreParts();
    std::string why;
    return Settle(why);
}

} // namespace qv
