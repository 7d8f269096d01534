/*
 * Plays the scripted self test through RunSelfTest and judges it from outside, by the steps it
 * reported, the error texts in the log, its own error count and the scene left active. One run is
 * undisturbed. The others spoil something first, either the build list before the start or objects
 * of the first level from inside the step callback, and then pin down the exact messages and how
 * far the run still gets.
 */
#include "tutorial/TestManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "tutorial/Tutorial1.h"
#include "tutorial/TutorialFixture.h"

#include <algorithm>

namespace qv::test {
namespace {

using Steps = std::vector<std::string>;

// Compared whole and in order, so an added, missing or renamed step fails the undisturbed run; the
// timeout test reuses it with the last entry replaced.
const Steps kAllSteps = {"keep alive",   "first scene",  "load first scene",
                         "load 1",       "level 1",      "tap 1",
                         "click goal 1", "win 1",        "continue 1",
                         "load 2",       "level 2",      "mov 2",
                         "blocked 2",    "navigate 2",   "click goal 2",
                         "win 2",        "load level 5", "load 5",
                         "level 5",      "rot 5",        "iso 5",
                         "click goal 5", "win 5",        "end",
                         "passed"};

class TestManagerTest : public TutorialTest {};

TEST_F(TestManagerTest, PlaysTheFirstLevelsWithoutAnError) {
    TestManager* test = RunSelfTest();
    ASSERT_TRUE(test);
    EXPECT_TRUE(test->finished());
    EXPECT_EQ(test->errors(), 0) << ::testing::PrintToString(log_.Texts(LogLevel::Error));
    EXPECT_EQ(steps_, kAllSteps);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Tut_5");
}

TEST_F(TestManagerTest, WrongFirstSceneIsTheOnlyMessageAndNothingLoads) {
    // Works on a copy and has to be set before RunSelfTest: moving the first entry to the end
    // makes Tut_2 the first scene. TearDown loads the build list again, so the next test does not
    // inherit this order.
    auto list = SceneManager::buildList();
    std::rotate(list.begin(), list.begin() + 1, list.end()); // "Tut_1" last
    SceneManager::SetBuildList(list);
    TestManager* test = RunSelfTest();
    ASSERT_TRUE(test);
    EXPECT_TRUE(test->finished());
    EXPECT_EQ(log_.Texts(LogLevel::Error),
              std::vector<std::string>{"expectet to start Tut_1 as first scene in Builds, but "
                                       "launching Assets/Scenes/Level Drafts/0_Tutorial/"
                                       "Tut_2.scene instead."});
    EXPECT_EQ(test->errors(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "SelfTest");
    EXPECT_EQ(steps_, (Steps{"keep alive", "first scene", "failed with 1 errors"}));
}

// The hint of the first level never shows: the wait gives up after two seconds of real time,
// although the game runs five times faster, and the test goes on to click the goal.
TEST_F(TestManagerTest, HintThatNeverShowsTimesOutAfterTwoSecondsOfRealTime) {
    float timeScaleDuringWait = 0.0f;
    float gameTimeAtStart = 0.0f, gameTimeAtEnd = 0.0f;
    // Runs inside the self test's own report of a step, so what it changes at "load 1" is in place
    // before the self test carries on. The locals it captures by reference live until the test
    // body returns.
    onStep_ = [&](const std::string& s) {
        if (s == "load 1") {
            for (Tutorial1* t : engine().FindObjectsOfType<Tutorial1>()) {
                t->SetEnabled(false);
            }
        } else if (s == "level 1") {
            gameTimeAtStart = Time::time();
        } else if (s == "tap 1") {
            timeScaleDuringWait = Time::timeScale();
            gameTimeAtEnd = Time::time();
        }
    };
    TestManager* test = RunSelfTest();
    ASSERT_TRUE(test);
    EXPECT_EQ(log_.Texts(LogLevel::Error), std::vector<std::string>{"reached a timeout! tap 1"});
    // The wait lies between these two reports, as "tap 1" comes only once it has given up. Two
    // real seconds at time scale 5 are about ten seconds of game time, which the check further
    // down confirms.
    const float waited = StepTime("tap 1") - StepTime("level 1");
    EXPECT_GE(waited, 2.0f);
    EXPECT_LT(waited, 2.0f + 2 * kStep);
    EXPECT_EQ(timeScaleDuringWait, 5.0f);
    EXPECT_NEAR(gameTimeAtEnd - gameTimeAtStart, 5.0f * waited, 0.2f);
    // A timeout is counted but does not cut the run short: every step is still reported and only
    // the closing entry differs.
    EXPECT_EQ(steps_, [] {
        Steps s = kAllSteps;
        s.back() = "failed with 1 errors";
        return s;
    }());
}

// What the test reads without asking, missing from the level: it names what is missing, its
// waits time out, and nothing crashes.
TEST_F(TestManagerTest, MissingHandAndBackButtonAreNamed) {
    onStep_ = [&](const std::string& s) {
        if (s == "load 1") {
            for (TapIndicator* t : engine().FindObjectsOfType<TapIndicator>(true)) {
                Destroy(t->gameObject());
            }
            Destroy(engine().Find(TestManager::kCloseMapPath));
        }
    };
    TestManager* test = RunSelfTest();
    ASSERT_TRUE(test);
    EXPECT_TRUE(test->finished());
    EXPECT_EQ(log_.Texts(LogLevel::Error),
              (std::vector<std::string>{"no tap found! (no TapIndicator in the scene)",
                                        "no closeMapButton found!", "reached a timeout! tap 1"}));
    EXPECT_EQ(test->errors(), 3);
}

} // namespace
} // namespace qv::test
