// Two headless runs of one script end in the same state, drifting scenery included.
#include "app/Runner.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace qv {
namespace {

nlohmann::json HeadlessRun(const std::string& script, const std::string& level) {
    test::TempDir dir;
    std::ofstream(dir.File("s.txt")) << script;
    std::vector<std::string> args = {
        "quillvane", "--headless", "--level",         level,          "--data-dir",
        dir.path(),  "--script",   dir.File("s.txt"), "--dump-state", dir.File("state.json")};
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    EXPECT_EQ(RunMain(static_cast<int>(argv.size()), argv.data()), 0);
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
    const std::string script = "step 10\nkey press d\nwait 2\nkey press a\nwait 1.5\n";
    const auto first = HeadlessRun(script, "Tut_2");
    const auto second = HeadlessRun(script, "Tut_2");
    ASSERT_TRUE(first.contains("scenery"));
    EXPECT_FALSE(first["scenery"]["layers"].empty());
    EXPECT_EQ(first["scenery"], second["scenery"]);
    EXPECT_EQ(first, second);
}

} // namespace
} // namespace qv
