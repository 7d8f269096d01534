#pragma once
// A silent mixer that keeps the timing of a real one: a voice plays for its clip's length of
// real time, or until stopped, or for ever when looping. Made by CreateNullMixer.
#include "platform/audio/Mixer.h"

#include <functional>
#include <map>

namespace qv {

class NullMixer final : public Mixer {
public:
    // `now` gives real time in seconds; by default Time::realtimeSinceStartup.
    explicit NullMixer(std::function<double()> now = {});

    int Play(const AudioClip& clip, float volume, bool loop) override;
    void SetVolume(int voice, float volume) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;

    // The volume a voice plays at, or -1 for a voice that is not playing; for tests.
    float VolumeOf(int voice) const;
    int playingCount() const;

private:
    struct Voice {
        double start;
        double length;
        bool loop;
        float volume;
    };
    std::function<double()> now_;
    std::map<int, Voice> voices_;
    int next_ = 1;
};

} // namespace qv
