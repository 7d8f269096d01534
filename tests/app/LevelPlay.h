#pragma once
// Plays a level through the script player, headless, as a tester would, and reads the state
// dump it leaves; and the warnings and errors the game logged meanwhile.
#include "app/Runner.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace qv::test {

using Cell = std::vector<int>;

// `prefs` is the preferences file the run starts with, if any.
inline nlohmann::json Play(const std::string& level, const std::string& script,
                           const std::string& prefs = {}) {
    test::TempDir dir;
    std::ofstream(dir.File("play.txt")) << script;
    if (!prefs.empty()) {
        std::ofstream(dir.File("prefs.json")) << prefs;
    }
    std::vector<std::string> args = {"quillvane",    "--headless",
                                     "--level",      level,
                                     "--data-dir",   dir.path(),
                                     "--script",     dir.File("play.txt"),
                                     "--dump-state", dir.File("state.json")};
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    EXPECT_EQ(RunMain(static_cast<int>(argv.size()), argv.data()), 0) << level;
    std::ifstream in(dir.File("state.json"));
    return nlohmann::json::parse(in, nullptr, false);
}

// Warnings and errors, but for the greeting of an installation's first start.
inline std::vector<std::string> Problems(const nlohmann::json& state) {
    std::vector<std::string> out;
    for (const auto& l : state["log"]) {
        if (l["level"] != "info" && l["text"] != "hello") {
            out.push_back(l["text"].get<std::string>());
        }
    }
    return out;
}

// A script played on a level, with the cell the player ends on and whether the level is won.
struct Playthrough {
    const char* level;
    const char* script;
    Cell end;
    bool complete;
};

// Plays each in turn; none may log a warning or an error.
template <size_t N> void PlayAll(const Playthrough (&plays)[N]) {
    for (const Playthrough& p : plays) {
        const auto state = Play(p.level, p.script);
        ASSERT_TRUE(state.is_object()) << p.level;
        EXPECT_EQ(state["player"]["cell"].get<Cell>(), p.end) << p.level << ":\n" << p.script;
        EXPECT_EQ(state["overlay"]["levelComplete"].get<bool>(), p.complete) << p.level;
        EXPECT_TRUE(Problems(state).empty())
            << p.level << ": " << ::testing::PrintToString(Problems(state));
    }
}

} // namespace qv::test
