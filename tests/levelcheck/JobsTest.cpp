// The level checker's report, exit status and files do not depend on how many levels it
// checks side by side.
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace qv {
namespace {

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct CheckRun {
    int status = -1;
    std::map<std::string, std::string> files; // by path under the run's folder, the report too
};

// Tests run from the build folder, where the checker is. `files`: the par, statistics and hint
// tables are written too.
CheckRun Check(const std::string& args, int jobs, bool files) {
    test::TempDir dir;
    std::string command = "./tools/levelcheck --jobs " + std::to_string(jobs) + " " + args;
    if (files) {
        command += " --par '" + dir.File("par.json") + "' --stats '" + dir.File("stats.json") +
                   "' --hints '" + dir.File("hints") + "'";
    }
    command += " > '" + dir.File("report") + "' 2>&1";
    CheckRun run;
    const int status = std::system(command.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path())) {
        if (e.is_regular_file()) {
            run.files[std::filesystem::relative(e.path(), dir.path()).string()] = ReadAll(e.path());
        }
    }
    return run;
}

TEST(LevelcheckJobs, SeveralWorkersWriteWhatOneWrites) {
    // Small levels of every kind (the sanitizer build runs this too), and a name that is no
    // level.
    const std::string levels =
        "--level Halloween_3 --level Push_4 --level Nope --level Halloween_1";
    const CheckRun one = Check(levels, 1, true);
    const CheckRun four = Check(levels, 4, true);
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(four.status, one.status);
    ASSERT_TRUE(one.files.count("par.json"));
    ASSERT_TRUE(one.files.count("stats.json"));
    ASSERT_TRUE(one.files.count("hints/Push_4.json"));
    EXPECT_EQ(four.files, one.files);
    const std::string& report = one.files.at("report");
    // In the order asked for, whatever finished first.
    EXPECT_LT(report.find("Halloween_3: solved"), report.find("Push_4: solved"));
    EXPECT_LT(report.find("Push_4: solved"), report.find("Halloween_1: solved"));
    EXPECT_NE(report.find("Nope: not in the build list\n"), std::string::npos);
    EXPECT_NE(report.find("\nlevelcheck: 1 level does not pass: Nope\n"), std::string::npos);
}

TEST(LevelcheckJobs, VerdictsOfTheSecondSearchAreTheSameSideBySide) {
    // Tut_4 is solved without the swap, so this run fails on it and on it alone; Push_4 has a
    // second search of its own.
    const std::string args =
        "--needs gravity --level Halloween_3 --level Tut_4 --level Push_4:push";
    const CheckRun one = Check(args, 1, false);
    const CheckRun three = Check(args, 3, false);
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(three.status, 1);
    EXPECT_EQ(three.files, one.files);
    const std::string& report = one.files.at("report");
    EXPECT_NE(report.find("Halloween_3: needs gravity (unsolvable without, explored "),
              std::string::npos);
    EXPECT_NE(report.find("Tut_4 without gravity: solved in 1 action"), std::string::npos);
    EXPECT_NE(report.find("Push_4: needs push (unsolvable without"), std::string::npos);
    EXPECT_NE(report.find("\nlevelcheck: 1 level does not pass: Tut_4\n"), std::string::npos);
}

} // namespace
} // namespace qv
