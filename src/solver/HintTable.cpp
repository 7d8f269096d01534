/*
 * Turns searched positions into JSON text and reads such text back into a map keyed by hash. Text
 * and Find both go through Hash, so a change to that function makes the entries of files already
 * written impossible to find. FileFor only builds a path; reading and writing the file is left to
 * the caller.
 */
#include "solver/HintTable.h"

#include "platform/scene/Assets.h"

#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace qv {

std::string HintTable::Hash(const std::string& positionKey) {
    std::uint64_t h = 14695981039346656037ull;
    // Bytes are taken as unsigned, since a negative char would be sign-extended and alter the
    // upper bits of the hash.
    for (const unsigned char c : positionKey) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

std::string HintTable::Text(const std::string& level,
                            const std::vector<LevelSearch::Position>& positions) {
    // The ordered type keeps the positions in the order given instead of sorting them by hash.
    nlohmann::ordered_json table = nlohmann::ordered_json::object();
    for (const LevelSearch::Position& p : positions) {
        table[Hash(p.key)] = nlohmann::ordered_json::array({p.distance, p.action});
    }
    nlohmann::ordered_json out;
    out["level"] = level;
    out["positions"] = std::move(table);
    return out.dump() + "\n";
}

std::string HintTable::FileFor(const std::string& level) {
    // Refusing a leading dot and every slash keeps the path inside the folder: '..' and 'a/b' both
    // give an empty result.
    if (level.empty() || level[0] == '.') {
        return {};
    }
    for (const char c : level) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (!plain) {
            return {};
        }
    }
    return Assets::GeneratedRoot() + "/" + kFolder + "/" + level + ".json";
}

bool HintTable::Parse(const std::string& text, const std::string& file, std::string& error) {
    // Emptied first and filled only once every entry has passed, so a failure leaves nothing of
    // the old or the new table.
    level_.clear();
    entries_.clear();
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "hint file '" + file + "' is not a JSON object";
        return false;
    }
    if (!j.contains("level") || !j["level"].is_string()) {
        error = "hint file '" + file + "' field 'level': expected the level's name";
        return false;
    }
    if (!j.contains("positions") || !j["positions"].is_object()) {
        error = "hint file '" + file + "' field 'positions': expected an object";
        return false;
    }
    std::unordered_map<std::string, Entry> entries;
    for (const auto& [hash, value] : j["positions"].items()) {
        const bool shaped = value.is_array() && value.size() == 2 && value[0].is_number_integer() &&
                            value[1].is_string();
        const long long distance = shaped ? value[0].get<long long>() : 0;
        const std::string action = shaped ? value[1].get<std::string>() : std::string();
        // A dead end names no action; any other position names the one to take.
        const bool sound = shaped && distance >= LevelSearch::kDeadEnd && distance < 1000000 &&
                           (distance > 0) == !action.empty();
        if (!sound) {
            error = "hint file '" + file + "' field 'positions." + hash +
                    "': expected [distance, action], not " + value.dump();
            return false;
        }
        entries.emplace(hash, Entry{static_cast<int>(distance), action});
    }
    level_ = j["level"].get<std::string>();
    entries_ = std::move(entries);
    return true;
}

// The pointer refers into the map, so it must not be kept across another Parse.
const HintTable::Entry* HintTable::Find(const std::string& positionKey) const {
    const auto it = entries_.find(Hash(positionKey));
    return it == entries_.end() ? nullptr : &it->second;
}

} // namespace qv
