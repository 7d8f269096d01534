/*
 * Joins two sources into what is shown for a level: the par table, read from its file on first use
 * and then cached, and the player's records held by Tracking. Lookups here create nothing, so
 * asking about an unplayed level leaves the records as they were.
 */
#include "tracking/LevelStatistics.h"

#include "platform/core/Log.h"
#include "platform/scene/Assets.h"
#include "platform/storage/Storage.h"
#include "tracking/Tracking.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace qv {

const std::map<std::string, int>& LevelStatistics::ParTable() {
    if (par_) {
        return *par_;
    }
    // The empty table is set before the file is read, so a missing or malformed file is tried and
    // logged once, not on every lookup, until Reset.
    par_.emplace();
    const std::string file = Assets::GeneratedRoot() + "/" + PAR_FILE;
    const auto text = Storage::ReadTextFile(file);
    if (!text) {
        Log::Warning("no par file '" + file + "'; levels show no par");
        return *par_;
    }
    const auto j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error("par file '" + file + "' is not a JSON object; levels show no par");
        return *par_;
    }
    for (const auto& [level, actions] : j.items()) {
        // One bad entry is dropped and the rest still count. A value of 3.0 is refused too, since
        // JSON reads it as a float.
        if (!actions.is_number_integer() || actions.get<long long>() < 0) {
            Log::Error("par file '" + file + "' field '" + level +
                       "': expected a whole number of actions, not " + actions.dump());
            continue;
        }
        (*par_)[level] = actions.get<int>();
    }
    return *par_;
}

int LevelStatistics::Par(const std::string& level) {
    const auto& table = ParTable();
    const auto it = table.find(level);
    return it == table.end() ? -1 : it->second;
}

LevelStatistics::Stats LevelStatistics::For(const std::string& level) {
    Stats s;
    s.par = Par(level);
    if (Tracking::ratings) {
        if (auto it = Tracking::ratings->find(level); it != Tracking::ratings->end()) {
            s.solved = it->second.solved > 0;
            s.time = it->second.time;
            s.steps = it->second.steps;
        }
    }
    return s;
}

// Whole seconds, rounded down: 42.9 gives "0:42", and 3723 gives 1 hour, 62 % 60 = 2 minutes and 3
// seconds, "1:02:03". Zero, negative and NaN times give "0:00".
std::string LevelStatistics::FormatTime(double seconds) {
    const long total = seconds > 0 ? static_cast<long>(std::floor(seconds)) : 0;
    char buf[32];
    if (total >= 3600) {
        std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60,
                      total % 60);
    } else {
        std::snprintf(buf, sizeof buf, "%ld:%02ld", total / 60, total % 60);
    }
    return buf;
}

} // namespace qv
