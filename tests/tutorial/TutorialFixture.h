/*
 * Records what the self test reports while the engine is stepped by hand. SetUp hooks a static
 * callback that stores each step's name and time and then passes the name to the test's own
 * onStep_. RunSelfTest steps frames until the run is over, and StepTime looks the stored times up
 * afterwards. Much of the state involved is static, so SetUp and TearDown both put it back.
 */
#pragma once
// The shipped tutorial levels loaded as the game loads them, on a virtual clock, with a fresh
// data folder; and the self test's own scene.
#include "app/Modules.h"
#include "input/InputManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/Storage.h"
#include "progression/ProgressionModule.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"
#include "tutorial/TapIndicator.h"
#include "tutorial/TestManager.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qv::test {

class TutorialTest : public EngineTest {
protected:
    void SetUp() override {
        Storage::SetDataPathOverride(dir_.path());
        Preferences::Reset();
        Preferences::SetInt("said_hello", 1); // no greeting of a first start among the errors
        ResetProgressionRun();
        Time::SetTimeScale(1.0f);
        InputManager::blockedUntil = 0.0f;
        EngineTest::SetUp();
        RegisterModules();
        InstallSystems(engine());
        ASSERT_TRUE(SceneManager::LoadBuildList());
        // The name and time are stored before onStep_ runs, so a handler can already look up the
        // step it is called for. Both vectors grow together and share their indices.
        TestManager::stepReached = [this](const std::string& s) {
            steps_.push_back(s);
            stepTimes_.push_back(Time::realtimeSinceStartup());
            if (onStep_) {
                onStep_(s);
            }
        };
    }
    // The callback goes first: it holds a pointer to this fixture, and onStep_ may refer to locals
    // of a test body that has already returned.
    void TearDown() override {
        TestManager::stepReached = nullptr;
        EngineTest::TearDown();
        Time::SetTimeScale(1.0f);
        SceneManager::LoadBuildList();
        Storage::SetDataPathOverride("");
    }

    void LoadLevel(const std::string& name) {
        // A failed assertion leaves only this helper, not the calling test.
        ASSERT_TRUE(SceneManager::LoadSceneNow(name)) << ::testing::PrintToString(log_.Texts());
        Step(); // tiles register, scripts start
    }
    // The scene quillvane --selftest starts, stepped until the test ends (or a minute passes).
    TestManager* RunSelfTest() {
        auto scene = SceneLoader::Load(engine(), "Scenes/SelfTest.scene", "SelfTest",
                                       "Assets/Scenes/SelfTest.scene", -1);
        // ASSERT_TRUE cannot be used in a function that returns a value, hence the separate null
        // return, which callers check.
        EXPECT_TRUE(scene);
        if (!scene) {
            return nullptr;
        }
        engine().SetActiveScene(std::move(scene));
        // Also stops when the instance is gone, giving null. Running out of frames still returns
        // the manager, so callers check finished() too.
        for (int i = 0; i < 3600 && TestManager::instance && !TestManager::instance->finished();
             ++i) {
            Step();
        }
        return TestManager::instance.get();
    }
    // Gives the first report of a step; one that never came fails the test without ending it and
    // yields -1.
    float StepTime(const std::string& step) const {
        for (size_t i = 0; i < steps_.size(); ++i) {
            if (steps_[i] == step) {
                return stepTimes_[i];
            }
        }
        ADD_FAILURE() << "step '" << step << "' not reached";
        return -1.0f;
    }
    // Which hand shows: "tap", "noTap" or "none".
    static std::string Hand() {
        const TapIndicator* hand = TapIndicator::instance.get();
        if (!hand) {
            return "no indicator";
        }
        if (hand->tap && hand->tap->activeSelf()) {
            return "tap";
        }
        return hand->noTap && hand->noTap->activeSelf() ? "noTap" : "none";
    }
    static bool HintRunning() {
        return TapIndicator::instance && TapIndicator::instance->seq.IsActive();
    }

    TempDir dir_;
    LogCapture log_;
    std::vector<std::string> steps_;
    std::vector<float> stepTimes_;
    std::function<void(const std::string&)> onStep_;
};

} // namespace qv::test
