#pragma once
// A fresh engine on a virtual clock for each test, stepped at 1/60 s.
#include "platform/core/Engine.h"
#include "platform/input/Input.h"

#include <gtest/gtest.h>
#include <memory>

namespace qv::test {

class EngineTest : public ::testing::Test {
protected:
    static constexpr float kStep = 1.0f / 60.0f;

    void SetUp() override {
        Input::Reset();
        engine_ = std::make_unique<Engine>(&clock_);
    }
    void TearDown() override {
        engine_.reset();
        Input::Reset();
    }
    Scene& scene() { return engine_->activeScene(); }
    Engine& engine() { return *engine_; }

    // One frame: the clock moves, then the engine runs the frame.
    void Step(int frames = 1, float dt = kStep) {
        for (int i = 0; i < frames; ++i) {
            clock_.Advance(dt);
            engine_->Frame(dt);
        }
    }
    // Steps until at least `seconds` of real time have passed.
    void Wait(float seconds) { Step(static_cast<int>(seconds / kStep + 0.999f)); }

    VirtualClock clock_;
    std::unique_ptr<Engine> engine_;
};

} // namespace qv::test
