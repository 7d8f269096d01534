/*
 * Simulates playback with a clock alone: a voice stores its start and length, and whether it still
 * plays is worked out when asked. Ended voices stay in the map until Play sweeps them out or Stop
 * erases them, so an entry alone does not mean a sound.
 */
#include "platform/audio/NullMixer.h"

#include "platform/audio/AudioClip.h"
#include "platform/core/Time.h"

#include <algorithm>

namespace qv {

std::unique_ptr<Mixer> CreateNullMixer() {
    return std::make_unique<NullMixer>();
}

NullMixer::NullMixer(std::function<double()> now) : now_(std::move(now)) {
    if (!now_) {
        now_ = [] { return static_cast<double>(Time::realtimeSinceStartup()); };
    }
}

int NullMixer::Play(const AudioClip& clip, float volume, bool loop) {
    // Finished voices are dropped here, so a long run does not collect them.
    for (auto it = voices_.begin(); it != voices_.end();) {
        it = IsPlaying(it->first) ? std::next(it) : voices_.erase(it);
    }
    // Ids count up from 1, which leaves 0 free to mean no voice.
    const int id = next_++;
    voices_[id] = {now_(), clip.length(), loop, std::clamp(volume, 0.0f, 1.0f)};
    return id;
}

void NullMixer::SetVolume(int voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end()) {
        it->second.volume = std::clamp(volume, 0.0f, 1.0f);
    }
}

void NullMixer::Stop(int voice) {
    voices_.erase(voice);
}

bool NullMixer::IsPlaying(int voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) {
        return false;
    }
    const Voice& v = it->second;
    // A clip of length 0 ends at once, even when looping. A 2-second clip started at 10 has ended
    // when the clock reads 12, as 2 < 2 fails.
    return (v.loop && v.length > 0.0) || now_() - v.start < v.length;
}

float NullMixer::VolumeOf(int voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && IsPlaying(voice) ? it->second.volume : -1.0f;
}

int NullMixer::playingCount() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                          [&](const auto& e) { return IsPlaying(e.first); }));
}

} // namespace qv
