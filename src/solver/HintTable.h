#pragma once
// A level's hints as the level checker found them when the game was built: for each position
// it met (by a hash of the position key), how many actions away the goal is and the first
// action of a shortest way there, or that the goal cannot be reached from it any more. The
// checker writes one file per level ("<generated>/levels/hints/NAME.json"); the game's hint
// button reads the file of the level being played and looks positions up, which is instant.
#include "solver/LevelSearch.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace qv {

class HintTable {
public:
    static constexpr const char* kFolder = "levels/hints";

    struct Entry {
        int distance = LevelSearch::kDeadEnd; // actions to the goal
        std::string action;                   // empty for a dead end
    };

    // 16 hex digits (64-bit FNV-1a): short enough to keep every position of a level.
    static std::string Hash(const std::string& positionKey);
    // The file's text for the positions of a whole graph.
    static std::string Text(const std::string& level,
                            const std::vector<LevelSearch::Position>& positions);
    // Where a level's file is in the generated content; empty for a name that is no plain file
    // name (letters, digits, '_', '-', '.', not starting with '.').
    static std::string FileFor(const std::string& level);

    // Reads a file's text; false with a message naming the file and the field when it is not
    // a hint table, and then the table is empty.
    bool Parse(const std::string& text, const std::string& file, std::string& error);
    const Entry* Find(const std::string& positionKey) const;
    const std::string& level() const { return level_; }
    size_t size() const { return entries_.size(); }

private:
    std::string level_;
    std::unordered_map<std::string, Entry> entries_; // by hash of the position key
};

} // namespace qv
