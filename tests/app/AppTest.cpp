/*
 * Checks the command line, the input scripts and whole runs of the program, from the smallest part
 * up. Option rows go straight into ParseOptions and malformed script texts into
 * ScriptPlayer::LoadText, both of which must answer with an exact message. A fixture then plays
 * loaded scripts frame by frame, where the input state rolls over first, the script injects its
 * events next and the engine steps last. The remaining tests build an argument vector, call
 * RunMain in this process and judge it by its exit code, once also by the state file it writes.
 */
#include "app/Options.h"
#include "app/Runner.h"
#include "app/ScriptPlayer.h"
#include "platform/core/Time.h"
#include "platform/debug/ScriptCommands.h"
#include "platform/input/Input.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace qv {
namespace {

// The arguments come by value because argv needs writable strings and the program name goes in
// front. The pointers lead into args, so the vector must stay as it is once they are taken.
int RunArgs(std::vector<std::string> args) {
    args.insert(args.begin(), "quillvane");
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    return RunMain(static_cast<int>(argv.size()), argv.data());
}

// One command line without the program name; error is compared as a whole and must be "" where the
// line is accepted.
struct OptionCase {
    std::vector<std::string> args;
    bool ok;
    const char* error;
};

TEST(Options, TableOfCommandLines) {
    const OptionCase cases[] = {
        {{"--headless", "--frames", "10"}, true, ""},
        {{"--size", "800x600", "--level", "Tut_2"}, true, ""},
        {{"--frames"}, false, "option '--frames' needs a value"},
        {{"--frames", "-3"}, false, "option '--frames' needs a whole number of frames, not '-3'"},
        {{"--size", "800"}, false, "option '--size' needs WIDTHxHEIGHT (64 to 16384), not '800'"},
        {{"--bogus"}, false, "unknown option '--bogus'"},
        {{"--date", "2026-10-31"}, true, ""},
        {{"--date", "2026-02-30"},
         false,
         "option '--date' needs a date as YYYY-MM-DD, not '2026-02-30'"},
        {{"--safe-area", "0,44,0,34"}, true, ""},
        {{"--safe-area", "0,44,0"},
         false,
         "option '--safe-area' needs LEFT,TOP,RIGHT,BOTTOM in pixels (0 to 16384), not '0,44,0'"},
        {{"--safe-area", "0,-4,0,0"},
         false,
         "option '--safe-area' needs LEFT,TOP,RIGHT,BOTTOM in pixels (0 to 16384), not '0,-4,0,0'"},
        {{"--safe-area", "1,2,3,4,5"},
         false,
         "option '--safe-area' needs LEFT,TOP,RIGHT,BOTTOM in pixels (0 to 16384), not "
         "'1,2,3,4,5'"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "quillvane");
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        // A fresh Options and error for each row, so no row can pass on what an earlier one left
        // behind.
        Options o;
        std::string error;
        EXPECT_EQ(ParseOptions(static_cast<int>(argv.size()), argv.data(), o, error), c.ok)
            << c.args[0];
        EXPECT_EQ(error, c.error);
    }
    // The table looks only at acceptance and message; from here on the parsed values themselves
    // are checked.
    Options o;
    std::string error;
    std::vector<std::string> args = {"q",          "--size",      "800x600",
                                     "--headless", "--safe-area", "10,44,20,34"};
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    ASSERT_TRUE(ParseOptions(static_cast<int>(argv.size()), argv.data(), o, error));
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    EXPECT_TRUE(o.headless);
    // safeArea is a plain array in the order left, top, right, bottom; copied into a vector, all
    // four compare at once.
    EXPECT_EQ(std::vector<int>(o.safeArea, o.safeArea + 4), (std::vector<int>{10, 44, 20, 34}));
}

TEST(Runner, UnknownOptionExitsNonZero) {
    EXPECT_EQ(RunArgs({"--nope"}), 2);
}

struct ScriptCase {
    const char* text;
    const char* error;
};

TEST(ScriptPlayer, MalformedLinesNameTheLine) {
    const ScriptCase cases[] = {
        {"wait\n", "script s.txt:1: 'wait' takes 1 argument: 'wait'"},
        {"# fine\n\nstep x\n", "script s.txt:3: 'x' is not a number: 'step x'"},
        {"key press hyperspace\n",
         "script s.txt:1: unknown key 'hyperspace': 'key press hyperspace'"},
        {"key tap e\n", "script s.txt:1: 'key' needs down, up or press: 'key tap e'"},
        {"jump 1 2\n", "script s.txt:1: unknown command 'jump': 'jump 1 2'"},
        {"click 10\n", "script s.txt:1: 'click' takes 2 arguments: 'click 10'"},
        {"wait -1\n", "script s.txt:1: a time cannot be negative: 'wait -1'"},
        {"touch begin one 1 2\n",
         "script s.txt:1: finger 'one' is not a whole number: 'touch begin one 1 2'"},
    };
    for (const auto& c : cases) {
        ScriptPlayer p;
        std::string error;
        EXPECT_FALSE(p.LoadText(c.text, "s.txt", error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

class ScriptPlayerRun : public test::EngineTest {
protected:
    // One frame as the runner does it: roll input over, let the script inject, run the frame.
    void Frame(ScriptPlayer& p) {
        Input::BeginFrame();
        ASSERT_TRUE(p.Tick()) << p.error();
        Step();
    }
};

// Commands do not overlap. The click takes frame 1 for the press and frame 2 for the release, so
// the key goes down in frame 3 and up in frame 4, where the script ends.
TEST_F(ScriptPlayerRun, ClickPressesThisFrameAndReleasesNextFrame) {
    ScriptPlayer p;
    std::string error;
    ASSERT_TRUE(p.LoadText("click 100 50\nkey press e\n", "s", error)) << error;
    Frame(p);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(100, 50));
    Frame(p);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetKeyDown(Key::E));
    Frame(p);
    EXPECT_TRUE(Input::GetKeyDown(Key::E));
    Frame(p);
    EXPECT_TRUE(Input::GetKeyUp(Key::E));
    EXPECT_TRUE(p.finished());
}

TEST_F(ScriptPlayerRun, WaitCountsVirtualSecondsAndDragMovesOverFrames) {
    ScriptPlayer p;
    std::string error;
    ASSERT_TRUE(p.LoadText("wait 0.5\ndrag 0 0 60 0 0.1\n", "s", error)) << error;
    int frames = 0;
    // The drag starts at (0, 0), where the pointer already is, so only the button shows that the
    // wait is over. The limit of 100 ends the loop if the press fails to come.
    while (Input::mousePosition() == Vec2(0, 0) && !Input::GetMouseButton(0) && frames < 100) {
        Frame(p);
        ++frames;
    }
    EXPECT_EQ(frames, 31); // 30 frames of waiting, then the press
    std::vector<float> xs;
    while (!p.finished()) {
        Frame(p);
        xs.push_back(Input::mousePosition().x);
    }
    // 0.1 seconds are 6 frames at 60 a second, so 60 pixels make steps of 10. The press frame was
    // counted above and is not in the list.
    EXPECT_EQ(xs, (std::vector<float>{10, 20, 30, 40, 50, 60}));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(ScriptPlayerRun, SubsystemCommandFailureStopsWithTheLine) {
    // Registered before LoadText, which refuses a command it does not know, as the row with 'jump'
    // shows. The handler gets the arguments without the command's name, so args.at(0) is "1".
    ScriptCommands::Add("probe", [](const std::vector<std::string>& args, std::string& why) {
        why = "no tile at (" + args.at(0) + ")";
        return false;
    });
    ScriptPlayer p;
    std::string error;
    ASSERT_TRUE(p.LoadText("step 1\nprobe 1\n", "s", error));
    // The frames are written out because Frame asserts that Tick succeeds, while here the second
    // Tick has to fail.
    Input::BeginFrame();
    EXPECT_TRUE(p.Tick());
    Step();
    Input::BeginFrame();
    EXPECT_FALSE(p.Tick());
    EXPECT_EQ(p.error(), "script s:2: no tile at (1): 'probe 1'");
}

TEST(Runner, HeadlessScriptRunWritesTheStateDump) {
    test::TempDir dir;
    std::ofstream(dir.File("s.txt")) << "step 3\nkey press a\nwait 0.25\n";
    const int rc = RunArgs({"--headless", "--data-dir", dir.path(), "--script", dir.File("s.txt"),
                            "--dump-state", dir.File("state.json")});
    EXPECT_EQ(rc, 0);
    std::ifstream in(dir.File("state.json"));
    ASSERT_TRUE(in);
    const auto state = nlohmann::json::parse(in);
    EXPECT_EQ(state["scene"], "Tut_1");
    // Three frames of step, two for the key's press and release, and 0.25 seconds of waiting,
    // which are 15 frames: at least 20.
    EXPECT_GE(state["frame"].get<int>(), 3 + 2 + 15);
    EXPECT_TRUE(state["log"].is_array());
}

TEST(Runner, BadScriptExitsNonZeroBeforeRunning) {
    test::TempDir dir;
    std::ofstream(dir.File("s.txt")) << "flap\n";
    EXPECT_EQ(RunArgs({"--headless", "--data-dir", dir.path(), "--script", dir.File("s.txt")}), 2);
}

TEST(Runner, UnknownLevelFailsHeadless) {
    test::TempDir dir;
    // Exit code 1, not 2: the command line is well formed, and the run fails on the level it
    // names.
    EXPECT_EQ(RunArgs({"--headless", "--data-dir", dir.path(), "--level", "Nowhere"}), 1);
}

} // namespace
} // namespace qv
