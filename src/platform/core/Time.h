#pragma once
// Frame time, game time and real time. The engine writes these once per frame; real time comes
// from a clock so headless runs are deterministic.
namespace qv {

class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() const = 0; // seconds
};

class SystemClock final : public Clock {
public:
    double Now() const override;
};

class VirtualClock final : public Clock {
public:
    double Now() const override { return now_; }
    void Advance(double seconds) { now_ += seconds; }

private:
    double now_ = 0.0;
};

class Time {
public:
    static float deltaTime() { return deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float time() { return static_cast<float>(time_); }
    static double timeAsDouble() { return time_; }
    static float unscaledTime() { return static_cast<float>(unscaledTime_); }
    static float realtimeSinceStartup();
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    static long frameCount() { return frameCount_; }
    // Longest frame the game sees; a stall does not turn into one huge step.
    static constexpr float maximumDeltaTime = 1.0f / 3.0f;

    // The one reset point, used when an engine starts.
    static void Reset(const Clock* clock);
    // Advances one frame by an unscaled real step.
    static void Advance(float unscaledStep);

private:
    static inline const Clock* clock_ = nullptr;
    static inline double start_ = 0.0;
    static inline float deltaTime_ = 0.0f;
    static inline float unscaledDeltaTime_ = 0.0f;
    static inline double time_ = 0.0;
    static inline double unscaledTime_ = 0.0;
    static inline float timeScale_ = 1.0f;
    static inline long frameCount_ = 0;
};

} // namespace qv
