#pragma once
// What the game's subsystems tell the level checker about a running level, so that the search
// and its scene session name no mechanism. The game's wiring registers once at start-up
// (app/SolverContributions.cpp); registering under a name again replaces that entry.
//
//   SolverRegistry::AddActionKind({"tap", list, perform});
//       actions a player can take: `list` gives this kind's actions for the position at hand
//       ("tap 2 0 0"), `perform` plays one from its arguments in a frame's input phase.
//   SolverRegistry::AddBusyProbe("platforms", [] { return anyPlatformMoving; });
//       something still moving: the session waits until no probe says busy.
//   SolverRegistry::AddStatePart("camera", {key, save});
//       state that undo does not capture: its part of the position key, and how to save it
//       with a position and put it back.
//
// The position key is every record of the undo snapshot (RevertableState::Key) in order, then
// the state parts, so a new revertable mechanism is in the key without registering anything.
#include <functional>
#include <string>
#include <vector>

namespace qv {

class SolverRegistry {
public:
    struct ActionKind {
        std::string verb; // the first word of its actions
        // This kind's actions in the position at hand, each the verb and its arguments, in a
        // fixed order.
        std::function<std::vector<std::string>()> list;
        // Plays one action; false with the reason in `why` when the game takes no notice.
        std::function<bool(const std::vector<std::string>& args, std::string& why)> perform;
    };
    struct StatePart {
        std::function<std::string()> key;
        // Saves the state now; the returned action puts it back.
        std::function<std::function<void()>()> save;
    };

    static void AddActionKind(ActionKind kind);
    static void AddBusyProbe(const std::string& name, std::function<bool()> busy);
    static void AddStatePart(const std::string& name, StatePart part);

    // Every kind's actions, kinds in registration order.
    static std::vector<std::string> Actions();
    // The kind whose verb begins `action`; none for an unknown verb.
    static const ActionKind* FindActionKind(const std::string& verb);
    // An action split into its verb and arguments ("tap 5 0 4" -> tap, 5, 0, 4).
    static std::vector<std::string> Words(const std::string& action);
    static bool AnyBusy();
    static std::string PositionKey();
    // The state parts saved now; running the result puts them back.
    static std::function<void()> SaveStateParts();

private:
    static inline std::vector<ActionKind> actionKinds_;
    static inline std::vector<std::pair<std::string, std::function<bool()>>> busyProbes_;
    static inline std::vector<std::pair<std::string, StatePart>> stateParts_;
};

} // namespace qv
