#pragma once
// The player's progress: solved and skipped levels and the story panels' states, in three
// one-line JSON files in the sub-folder "0" of the data folder. Loaded once on first use and
// written through after every change; a damaged file is reported, kept aside and read as empty
// (entries that are still good are read), and a file that cannot be read is never overwritten.
#include "progression/InsertionOrderedMap.h"
#include "progression/Panel.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qv {

class Savegame {
public:
    static inline bool init = false;
    static inline const std::string userId = "0";
    static inline std::optional<InsertionOrderedMap<std::string, bool>> solvedStates;
    static inline std::optional<InsertionOrderedMap<std::string, bool>> skippedStates;
    static inline std::optional<InsertionOrderedMap<int, Panel::State>> panelStates;

    static std::string SavegamePath();
    static void MaybeLoad();
    static void WriteToDisk();
    static bool IsSolved(const std::string& lvl);
    static bool IsSkipped(const std::string& lvl);
    static void SetSolved(const std::string& lvl, bool solved);
    static void SetSkipped(const std::string& lvl, bool skipped);
    static const InsertionOrderedMap<int, Panel::State>& GetPanelStates();
    static void SetPanelStates(const std::vector<Panel>& panels);
    static void ClearAllData();

    // Forgets what is in memory, as at the start of a run (the one reset point).
    static void Reset();

private:
    // Save files that are there but could not be read or kept aside: never written this run.
    static inline std::set<std::string> leftAlone_;
};

} // namespace qv
