/*
 * Steps the shared frame clocks once per Advance, keeping scaled and unscaled totals apart, while
 * real time is read from the clock given to Reset.
 */
#include "platform/core/Time.h"

#include <algorithm>
#include <chrono>

namespace qv {

double SystemClock::Now() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

float Time::realtimeSinceStartup() {
    return clock_ ? static_cast<float>(clock_->Now() - start_) : 0.0f;
}

void Time::Reset(const Clock* clock) {
    clock_ = clock;
    start_ = clock ? clock->Now() : 0.0;
    deltaTime_ = unscaledDeltaTime_ = 0.0f;
    time_ = unscaledTime_ = 0.0;
    timeScale_ = 1.0f;
    frameCount_ = 0;
}

void Time::Advance(float unscaledStep) {
    // A 0.5 s stall counts as 1/3 s and a negative step as 0; at time scale 2 that stall adds 2/3
    // s of game time.
    unscaledDeltaTime_ = std::clamp(unscaledStep, 0.0f, maximumDeltaTime);
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    time_ += deltaTime_;
    unscaledTime_ += unscaledDeltaTime_;
    ++frameCount_;
}

} // namespace qv
