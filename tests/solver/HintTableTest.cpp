/*
 * Takes solver positions through the hint file's JSON text and back into a lookup by key, then
 * pins what that trip rests on: the hash, the parser's refusals and the names a file may have.
 * Parse is handed its text directly, along with a file name that the expected messages quote.
 */
#include "solver/HintTable.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qv {
namespace {

TEST(HintTable, WhatTheCheckerWritesTheGameReadsBack) {
    // The three kinds of entry: several actions from a win, one action from it, and a dead end,
    // which carries no action.
    const std::vector<LevelSearch::Position> positions = {
        {"player (0, 0, 0) up (0, 1, 0) | camera 0", 2, "tap 5 0 4"},
        {"player (5, 0, 4) up (0, 1, 0) | camera 0", 1, "camera +1"},
        {"player (9, 0, 9) up (0, 1, 0) | camera 0", LevelSearch::kDeadEnd, ""},
    };
    HintTable table;
    std::string error;
    ASSERT_TRUE(table.Parse(HintTable::Text("Tut_1", positions), "Tut_1.json", error)) << error;
    EXPECT_EQ(table.level(), "Tut_1");
    EXPECT_EQ(table.size(), 3u);
    for (const LevelSearch::Position& p : positions) {
        const HintTable::Entry* e = table.Find(p.key);
        ASSERT_NE(e, nullptr) << p.key;
        EXPECT_EQ(e->distance, p.distance);
        EXPECT_EQ(e->action, p.action);
    }
    // One character off is another position.
    EXPECT_EQ(table.Find("player (0, 0, 0) up (0, 1, 0) | camera 1"), nullptr);
}

TEST(HintTable, HashesAreSixteenHexDigitsAndTellKeysApart) {
    const std::string a = HintTable::Hash("stop 0 | stop 1");
    EXPECT_EQ(a.size(), 16u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(a, HintTable::Hash("stop 0 | stop 1"));
    // The same characters in another order, so a hash that only summed them would fail here.
    EXPECT_NE(a, HintTable::Hash("stop 1 | stop 0"));
    EXPECT_EQ(HintTable::Hash(""), "cbf29ce484222325"); // the FNV-1a offset basis
}

TEST(HintTable, ADamagedFileIsRefusedWithFileAndField) {
    // Each text breaks one rule, from the outer object down to a single entry. Distance and action
    // must agree: 2 without an action is refused, and so is -1 with one. Messages quote the entry
    // as rewritten JSON, so [2, ""] comes back without its space.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"not json", "hint file 'h.json' is not a JSON object"},
        {R"({"positions": {}})", "hint file 'h.json' field 'level': expected the level's name"},
        {R"({"level": "Tut_1", "positions": []})",
         "hint file 'h.json' field 'positions': expected an object"},
        {R"({"level": "Tut_1", "positions": {"ab": [2, ""]}})",
         "hint file 'h.json' field 'positions.ab': expected [distance, action], not [2,\"\"]"},
        {R"({"level": "Tut_1", "positions": {"ab": [-1, "tap 1 0 0"]}})",
         "hint file 'h.json' field 'positions.ab': expected [distance, action], not "
         "[-1,\"tap 1 0 0\"]"},
        {R"({"level": "Tut_1", "positions": {"ab": ["2", "tap 1 0 0"]}})",
         "hint file 'h.json' field 'positions.ab': expected [distance, action], not "
         "[\"2\",\"tap 1 0 0\"]"},
        {R"({"level": "Tut_1", "positions": {"ab": [-2, ""]}})",
         "hint file 'h.json' field 'positions.ab': expected [distance, action], not [-2,\"\"]"},
    };
    for (const auto& c : cases) {
        HintTable table;
        std::string error;
        EXPECT_FALSE(table.Parse(c.text, "h.json", error)) << c.text;
        EXPECT_EQ(error, c.error);
        // Nothing of a refused text may stay behind as an entry.
        EXPECT_EQ(table.size(), 0u);
    }
}

TEST(HintTable, OnlyPlainLevelNamesMakeAFileName) {
    for (const char* name : {"Tut_1", "Both2_1", "Level-3.b"}) {
        const std::string file = HintTable::FileFor(name);
        EXPECT_NE(file.find(std::string("/levels/hints/") + name + ".json"), std::string::npos)
            << file;
    }
    // A refused name gives an empty path. Joined as it stands, "../par" would lead out of the
    // hints folder to levels/par.json.
    for (const char* name : {"", "../par", "a/b", ".hidden", "Tut 1", "a\\b"}) {
        EXPECT_EQ(HintTable::FileFor(name), "") << name;
    }
}

} // namespace
} // namespace qv
