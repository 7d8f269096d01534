/*
 * Finds out whether a level can be won by playing it: a breadth-first search tries the actions of
 * each position it can reach and compares positions by their key strings. Run drives Search, which
 * knows the game only through Session; SceneSession implements that with a real engine on a
 * virtual clock. Search returns to an earlier position by snapshot or by replaying its actions
 * from a restart. Verdicts that leaned on snapshots are checked by replay. A session must be
 * restarted successfully before actions, keys or snapshots mean anything.
 */
#include "app/LevelSearch.h"

#include "app/Modules.h"
#include "camera/CameraRotation.h"
#include "input/InputManager.h"
#include "mechanics/Movement.h"
#include "mechanics/Pushblock.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/debug/ScriptCommands.h"
#include "platform/input/Input.h"
#include "player/Player.h"
#include "progression/GameOverUI.h"
#include "world/Tile.h"
#include "world/World.h"

#include <algorithm>
#include <sstream>
#include <tuple>
#include <unordered_set>

namespace qv {

namespace {

// Simulated seconds per frame. It is fixed, so timing does not depend on how fast the search
// itself runs.
constexpr float kStep = 1.0f / 60.0f;

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) {
        out.push_back(w);
    }
    return out;
}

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

// Separated by spaces because Perform splits an action into words again: "tap 3 0 -2" becomes
// "tap", "3", "0" and "-2".
std::string Cell(GridPos p) {
    return std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z);
}

// Every filled cell of the grid in cell order, so actions and keys come out the same each time.
std::vector<std::pair<GridPos, Tile*>> FilledCells() {
    std::vector<std::pair<GridPos, Tile*>> cells;
    World::grid().ForEach([&cells](GridPos cell, Tile* t) { cells.emplace_back(cell, t); });
    std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
        return std::tie(a.first.x, a.first.y, a.first.z) <
               std::tie(b.first.x, b.first.y, b.first.z);
    });
    return cells;
}

// Notes past kMaxNotes are counted but not kept, so a level that fails over and over cannot fill
// the result.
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

    // `nodes_` is both the tree and the queue: new positions go to the end while `i` walks
    // forward, so shallower positions are expanded first. The first win found therefore has the
    // fewest actions among the paths the search could follow.
    void Explore() {
        std::string why;
        if (session_.Restart(why) != Session::Start::Ready) {
            result_.verdict = Verdict::LoadFailed;
            result_.error = why;
            return;
        }
        // The start is node 0, with no parent and no action; PathTo relies on that index.
        Add(-1, {}, session_.Key());
        if (session_.Won()) {
            Finish(Verdict::Solved);
            return;
        }
        // The session already stands at node 0 after the restart, which saves one return.
        bool atStart = true;
        for (int i = 0; i < static_cast<int>(nodes_.size()); ++i) {
            if (!(atStart || GoTo(i))) {
                continue;
            }
            atStart = false;
            const std::vector<std::string> actions = session_.Actions();
            // `here` tells whether the session still stands at node i. A refused action or an
            // unchanged key leaves it true; otherwise the next action must first go back through
            // GoTo. If that fails, the node's remaining actions are given up.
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
                // Tested before Busy, because a winning action counts even if the game does not
                // come to rest after it.
                if (session_.Won()) {
                    result_.solution = PathTo(i);
                    result_.solution.push_back(a);
                    Finish(Verdict::Solved);
                    return;
                }
                // A position still in motion has no settled key to compare, so it never becomes a
                // node.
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
                // The start counts too: with a limit of 100 the search stops when the 99th new
                // position is added.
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
    // The session must stand at the new position when this is called, since Save records its
    // present state. The key is copied into `visited_` before it is moved into the node.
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
        // Walks from the node up to the start, then reverses. If node 5 came from node 2 and that
        // from node 0, the path is node 2's action followed by node 5's. Node 0 gives an empty
        // path.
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
        // The reference stays valid because nothing here adds to `nodes_`.
        const Node& n = nodes_[static_cast<size_t>(i)];
        if (useSaved_ && n.saved) {
            // A restore counts only if the key matches as well. One failure turns snapshots off
            // for the rest of this pass, so Add stops taking them too; `restored_` keeps its
            // value, as earlier positions may still rest on a snapshot.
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
            // Nodes are made only from actions that ended in Done, so any other outcome means the
            // replay has left the recorded path.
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
        // The last action may stay Busy, matching Explore, which accepts a win before it looks at
        // the outcome. Earlier ones must settle, or the next action would start from a moving
        // level.
        if (o == Session::Outcome::Refused || (o == Session::Outcome::Busy && !last)) {
            why = "'" + solution[i] + "' " +
                  (o == Session::Outcome::Refused ? "was refused" : "did not settle: " + why);
            return false;
        }
    }
    // An empty solution reaches this test directly and holds only if the level starts out won.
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
    // This first restart tells a scene that is no level from one that failed to load; Explore
    // reports both as LoadFailed.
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
    // At most two passes run: the second has snapshots off and returns right after its search.
    // Notes of both passes add up in `r`, while the verdict and the explored count are those of
    // the last pass.
    bool useSaved = !limits_.replayOnly;
    for (;;) {
        r.solution.clear();
        Search search(session, limits_, useSaved, r);
        search.Explore();
        // If no snapshot was restored, the positions were reached by real play and the verdict
        // stands as it is.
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
            // Reaching the cap or failing to load decides nothing about the level, so a slower
            // second pass is not started.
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
        // The reason is not part of this line; it stays in `r.error`.
        return level + ": failed to load";
    }
    return level + ": ?";
}

// ---------------------------------------------------------------------------------------------

// The undo snapshot of a position and the camera step, valid in the start that took it.
class LevelSearch::SceneSession::Position : public Session::Saved {
public:
    int start = 0; // which start of the level took it
    StateSnapshot snapshot;
    int rotation = 0;
};

// The log subscription gathers errors raised while the level plays, each text once and up to
// kMaxNotes. Errors during loading are left out through `loading_`, since Restart reports those
// itself. The callback captures `this`, so the destructor must unsubscribe it.
LevelSearch::SceneSession::SceneSession(Loader load, float settleSeconds)
    : load_(std::move(load)), settleSeconds_(settleSeconds) {
    RegisterModules();
    logId_ = Log::Subscribe([this](const LogEntry& e) {
        if (e.level == LogLevel::Error && engine_ && !loading_ &&
            std::find(gameErrors_.begin(), gameErrors_.end(), e.text) == gameErrors_.end() &&
            gameErrors_.size() < static_cast<size_t>(kMaxNotes)) {
            gameErrors_.push_back(e.text);
        }
    });
}

LevelSearch::SceneSession::~SceneSession() {
    Stop();
    Log::Unsubscribe(logId_);
}

// `tileIds_` is keyed by tile pointers that die with the scene, and a leftover `pending_` would
// act on the next start, so both are cleared here.
void LevelSearch::SceneSession::Stop() {
    // The scene goes before the clock its engine reads.
    engine_.reset();
    clock_.reset();
    pending_ = nullptr;
    tileIds_.clear();
}

// Builds a new engine and loads the level into it, then plays until it rests. On each failure
// after the load it calls Stop, so `engine_` is null and Perform, Save and Restore turn calls
// away.
LevelSearch::Session::Start LevelSearch::SceneSession::Restart(std::string& why) {
    Stop();
    // A fresh start of the game: no input held, no block left.
    Input::Reset();
    // Snapshots carry this number; raising it makes Restore refuse those of earlier starts.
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
            // Taken out and cleared before it runs, so an action is performed in one frame only.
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
        loading_ = true;
        loaded = load_(why);
        loading_ = false;
        errors = capture.Texts(LogLevel::Error);
    }
    if (!loaded) {
        // The loader's own reason comes first, then the errors logged during the load, then a
        // general sentence.
        if (why.empty()) {
            why = errors.empty() ? "the scene could not be loaded" : Join(errors, "\n");
        }
        Stop();
        return Start::Failed;
    }
    const bool hasWorld = engine_->FindObjectOfType<World>(true) != nullptr;
    const bool hasPlayer = static_cast<bool>(Player::instance);
    if (!hasWorld || !hasPlayer) {
        why = !hasWorld && !hasPlayer ? "no World and no Player"
              : !hasWorld             ? "no World"
                                      : "no Player";
        Stop();
        return Start::NotALevel;
    }
    // Pointers differ from one start to the next, so keys use numbers given in the order the scene
    // lists its tiles. Replayed positions compare equal only while that order stays the same.
    int id = 0;
    for (const Tile* t : engine_->activeScene().FindObjectsOfType<Tile>(true)) {
        tileIds_[t] = id++;
    }
    // Tiles take their cells on their first frame, so the first key and action list must wait for
    // this.
    if (!Settle(why)) {
        why = "the level never lets the player walk: " + why;
        Stop();
        return Start::Failed;
    }
    return Start::Ready;
}

void LevelSearch::SceneSession::Frame() {
    // The clock moves first, so the engine's frame already sees the new time.
    clock_->Advance(kStep);
    engine_->Frame(kStep);
}

bool LevelSearch::SceneSession::Idle() {
    // A step, a hold on a tile, a fall or the wait after a death.
    if (const Player* p = Player::instance.get(); p && p->mover.IsActive()) {
        return false;
    }
    for (const Movement* m : Movement::all) {
        if (m->mover.IsActive()) {
            return false;
        }
    }
    for (const Pushblock* b : Pushblock::all) {
        if (b->mover.IsActive()) {
            return false;
        }
    }
    if (CameraRotation* c = CameraRotation::instance; c && (c->snap.IsActive() || c->rotating)) {
        return false;
    }
    // A won level counts as idle even if its input mode no longer lets the player walk; otherwise
    // Settle would run to its limit.
    return InputManager::MayNavigate() || Won();
}

bool LevelSearch::SceneSession::Settle(std::string& why) {
    // Adding 0.5 rounds to the nearest frame: 10 s at 1/60 s gives 600 frames, even if the
    // division comes out slightly below. A limit under two frames can never succeed, because two
    // idle frames are needed.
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

std::vector<std::string> LevelSearch::SceneSession::Actions() {
    // One tap per tile (a stair fills two cells), at its first cell in cell order.
    std::vector<std::string> out;
    std::unordered_set<const Tile*> seen;
    for (const auto& [cell, t] : FilledCells()) {
        if (seen.insert(t).second) {
            out.push_back("tap " + Cell(cell));
        }
    }
    // Both directions are always offered; at the end of the range Perform refuses the one that
    // does not turn the camera.
    if (CameraRotation::instance) {
        out.push_back("camera +1");
        out.push_back("camera -1");
    }
    return out;
}

// Queues the action for the input phase of the next frame, runs that frame, then waits for rest.
// The queued lambdas refer to locals of this call, which works because the hook runs them inside
// Frame below. A refused action has still used up one frame.
LevelSearch::Session::Outcome LevelSearch::SceneSession::Perform(const std::string& action,
                                                                 std::string& why) {
    if (!engine_) {
        why = "the level is not running";
        return Outcome::Refused;
    }
    std::vector<std::string> words = Words(action);
    bool taken = false;
    if (!words.empty() && words[0] == "tap") {
        const ScriptCommands::Handler* tap = ScriptCommands::Find("tap");
        if (!tap) {
            why = "the game has no 'tap' command";
            return Outcome::Refused;
        }
        // The handler receives just the cell's three numbers, without the command word.
        words.erase(words.begin());
        pending_ = [&taken, &why, &words, tap] { taken = (*tap)(words, why); };
    } else if (words.size() == 2 && words[0] == "camera" &&
               (words[1] == "+1" || words[1] == "-1")) {
        const int direction = words[1] == "+1" ? 1 : -1;
        // As the camera's keys do: only while the camera may turn, and only when it turns.
        pending_ = [&taken, &why, direction] {
            CameraRotation* c = CameraRotation::instance;
            if (!c || !InputManager::MayUseCamera()) {
                why = c ? "the camera may not turn now" : "the level has no camera rotation";
                return;
            }
            // The step is compared before and after the call to learn whether the camera turned.
            const int before = c->currentRotation;
            c->NextRotation(direction);
            taken = c->currentRotation != before;
            if (!taken) {
                why = "the camera is at the end of its range";
            }
        };
    } else {
        why = "unknown action '" + action + "'";
        return Outcome::Refused;
    }
    Frame();
    if (!taken) {
        return Outcome::Refused;
    }
    return Settle(why) ? Outcome::Done : Outcome::Busy;
}

// Two positions count as the same when these strings match, so state that changes what can happen
// next belongs here. The player's up direction is included because one cell can be stood in with
// different orientations. An example: "player 1 1 0 up 0 1 0 camera 2 stop 0 | 1 0 0 5", where
// tile 5 fills cell 1 0 0.
std::string LevelSearch::SceneSession::Key() {
    std::string key;
    if (const Player* p = Player::instance.get()) {
        key += "player " + Cell(p->GetCurrentPosition()) + " up " +
               Cell(World::GetCoordinates(p->transform().up()));
    }
    if (const CameraRotation* c = CameraRotation::instance) {
        key += " camera " + std::to_string(c->currentRotation);
    }
    // A platform's stop decides where the next trigger sends it, even where two stops look the
    // same in the grid.
    for (const Movement* m : Movement::all) {
        key += " stop " + std::to_string(m->GetState());
    }
    for (const auto& [cell, t] : FilledCells()) {
        const auto it = tileIds_.find(t);
        // A tile that was not there when the level loaded has no number and is written by its
        // name.
        key += " | " + Cell(cell) + " " +
               (it != tileIds_.end() ? std::to_string(it->second) : t->name());
    }
    return key;
}

// Either sign is enough: a shown GameOverUI, or a WinTile as the player's current tile. The second
// also covers a level without that screen.
bool LevelSearch::SceneSession::Won() {
    if (const GameOverUI* ui = GameOverUI::instance.get(); ui && ui->shown()) {
        return true;
    }
    const Player* p = Player::instance.get();
    const Tile* t = p ? p->TryGetCurrentTile() : nullptr;
    return t && t->typeName() == "WinTile";
}

std::shared_ptr<LevelSearch::Session::Saved> LevelSearch::SceneSession::Save() {
    if (!engine_) {
        return nullptr;
    }
    auto p = std::make_shared<Position>();
    p->start = starts_;
    // The camera step is stored beside the world's snapshot, and Restore puts it back separately.
    p->snapshot = World::GetCurrentState();
    if (const CameraRotation* c = CameraRotation::instance) {
        p->rotation = c->currentRotation;
    }
    return p;
}

bool LevelSearch::SceneSession::Restore(const Saved& saved) {
    // A snapshot made by another kind of session gives null here and is refused.
    const auto* p = dynamic_cast<const Position*>(&saved);
    // A snapshot holds the objects of the start that took it.
    if (!p || !engine_ || p->start != starts_) {
        return false;
    }
    World::ApplyState(p->snapshot);
    if (CameraRotation* c = CameraRotation::instance) {
        // A running turn is stopped first so that it cannot carry on over the restored step, which
        // is set before ForceStopRotation is called.
        c->snap.Kill();
        c->currentRotation = p->rotation;
        c->ForceStopRotation();
    }
    std::string why;
    // True means only that the game came to rest; GoTo compares the key to see whether the
    // position is the right one.
    return Settle(why);
}

} // namespace qv
