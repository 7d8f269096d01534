#pragma once
// What a player sees of a level's record: the play time and steps of the first solve, and the
// level's par, the shortest solution the level checker found when the game was built
// ("<generated>/levels/par.json", {"Tut_1": 1, ...}).
#include <map>
#include <optional>
#include <string>

namespace qv {

class LevelStatistics {
public:
    static constexpr const char* PAR_FILE = "levels/par.json";

    struct Stats {
        bool solved = false; // time and steps are those of the first solve only when solved
        double time = 0;
        unsigned steps = 0;
        int par = -1; // actions of the shortest solution; -1 when the checker has none
    };

    static Stats For(const std::string& level);
    static int Par(const std::string& level);
    // "0:42", "12:05", "1:02:03".
    static std::string FormatTime(double seconds);
    // Forgets the par table, so the next question reads the file again (the one reset point).
    static void Reset() { par_.reset(); }

private:
    static const std::map<std::string, int>& ParTable();
    static inline std::optional<std::map<std::string, int>> par_;
};

} // namespace qv
