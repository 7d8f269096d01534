/*
 * Checks the solved, step, time and par figures that LevelStatistics gives for a level code, and
 * how it reports a bad par file. Tests put their own levels/par.json under a temporary generated
 * root, play through a Tracking component where figures are needed, and read back through static
 * functions. Because that root and the statistics are shared by the whole process, the fixture
 * resets both around each test. A test that rewrites the par file after a lookup has to call Reset
 * before looking again.
 */
#include "tracking/LevelStatistics.h"

#include "platform/core/Log.h"
#include "platform/scene/Assets.h"
#include "tracking/TrackingFixture.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qv {
namespace {

using ::testing::ElementsAre;

class LevelStatisticsTest : public test::TrackingFixture {
protected:
    void SetUp() override {
        TrackingFixture::SetUp();
        // The root is static state, so the old value is kept here for TearDown to put back.
        previous_ = Assets::GeneratedRoot();
        Assets::SetGeneratedRoot(generated_.path());
        LevelStatistics::Reset();
    }
    void TearDown() override {
        LevelStatistics::Reset();
        Assets::SetGeneratedRoot(previous_);
        TrackingFixture::TearDown();
    }
    void WritePar(const std::string& text) {
        // An output stream does not create missing folders, so the directory has to come first.
        // The unnamed stream closes at the end of its statement, which leaves the file complete
        // when this returns.
        std::filesystem::create_directories(generated_.File("levels"));
        std::ofstream(generated_.File("levels/par.json")) << text;
    }

    test::TempDir generated_;
    std::string previous_;
};

TEST_F(LevelStatisticsTest, FirstSolveTimeAndStepsWithTheCheckersPar) {
    WritePar(R"({"Tut_1": 1, "Tut_2": 2})");
    Tracking* t = scene().CreateObject("Tracking")->AddComponent<Tracking>();
    t->SetLevel("Tut_2");
    Wait(65.0f);
    t->IncreaseStepCounter();
    t->IncreaseStepCounter();
    t->IncreaseSolvedCounter();
    Wait(10.0f); // replaying after the solve changes nothing shown
    t->IncreaseStepCounter();
    const auto s = LevelStatistics::For("Tut_2");
    EXPECT_TRUE(s.solved);
    EXPECT_EQ(s.steps, 2u);
    EXPECT_EQ(s.par, 2);
    // 65 s is one minute and five seconds; had the 10 s after the solve counted, this would read
    // 1:15.
    EXPECT_EQ(LevelStatistics::FormatTime(s.time), "1:05");
    const auto unseen = LevelStatistics::For("Tut_9");
    EXPECT_FALSE(unseen.solved);
    EXPECT_EQ(unseen.par, -1);
}

TEST_F(LevelStatisticsTest, TimesReadAsMinutesAndSeconds) {
    // Fractions are cut, not rounded, so 9.99 gives 0:09. 3723 is 3600 + 2 * 60 + 3, which brings
    // in the hours part and pads the minutes, and a negative time reads as zero.
    const std::pair<double, const char*> cases[] = {{0, "0:00"},       {9.99, "0:09"},
                                                    {60, "1:00"},      {725.4, "12:05"},
                                                    {3723, "1:02:03"}, {-3, "0:00"}};
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(LevelStatistics::FormatTime(seconds), text) << seconds;
    }
}

TEST_F(LevelStatisticsTest, ABadParFileNamesFileAndFieldAndShowsNoPar) {
    LogCapture log;
    EXPECT_EQ(LevelStatistics::Par("Tut_1"), -1);
    EXPECT_THAT(log.Texts(LogLevel::Warning),
                ElementsAre("no par file '" + generated_.File("levels/par.json") +
                            "'; levels show no par"));
    log.Clear();
    WritePar(R"({"Tut_1": 3, "Tut_2": "two", "Tut_3": -1})");
    LevelStatistics::Reset();
    EXPECT_EQ(LevelStatistics::Par("Tut_1"), 3);
    EXPECT_EQ(LevelStatistics::Par("Tut_2"), -1);
    const std::string file = generated_.File("levels/par.json");
    // Tut_3 is reported although no lookup asked for it, so one load checks the whole file. The
    // two lookups together give one set of errors, and the good Tut_1 keeps its par.
    EXPECT_THAT(log.Texts(LogLevel::Error),
                ElementsAre("par file '" + file +
                                "' field 'Tut_2': expected a whole number of actions, not \"two\"",
                            "par file '" + file +
                                "' field 'Tut_3': expected a whole number of actions, not -1"));
    log.Clear();
    WritePar("{oops");
    LevelStatistics::Reset();
    EXPECT_EQ(LevelStatistics::Par("Tut_1"), -1);
    EXPECT_THAT(log.Texts(LogLevel::Error),
                ElementsAre("par file '" + file + "' is not a JSON object; levels show no par"));
}

} // namespace
} // namespace qv
