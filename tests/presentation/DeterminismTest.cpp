// Two headless runs of one script end in the same state, drifting scenery included.
#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace qv {
namespace {

// One run of the game binary in a process of its own, as a tester or a bug report runs it.
nlohmann::json HeadlessRun(const std::string& script, const std::string& level) {
    test::TempDir dir;
    std::ofstream(dir.File("s.txt")) << script;
    // Tests run from the build folder, where the game is; QV_GAME names another.
    const char* named = std::getenv("QV_GAME");
    const std::string game = named ? named : "./quillvane";
    const std::string command = "'" + game + "' --headless --level " + level + " --data-dir '" +
                                dir.path() + "' --script '" + dir.File("s.txt") +
                                "' --dump-state '" + dir.File("state.json") + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(dir.File("state.json"));
    nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
    // The log names each run's own data folder.
    std::string log = state["log"].dump();
    for (size_t at = 0; (at = log.find(dir.path(), at)) != std::string::npos;) {
        log.replace(at, dir.path().size(), "DATA");
    }
    state["log"] = nlohmann::json::parse(log);
    return state;
}

TEST(Determinism, TwoRunsOfOneScriptGiveTheSameStateDump) {
    // Turning the view shifts the backdrop; time lets the layers drift and the props swing.
    const std::string script = "step 10\nkey press d\nwait 2\nstep 30\n";
    const auto first = HeadlessRun(script, "Tut_2");
    const auto second = HeadlessRun(script, "Tut_2");
    ASSERT_TRUE(first.contains("scenery"));
    EXPECT_FALSE(first["scenery"]["layers"].empty());
    EXPECT_EQ(first["scenery"], second["scenery"]);
    EXPECT_EQ(first, second);
}

} // namespace
} // namespace qv
