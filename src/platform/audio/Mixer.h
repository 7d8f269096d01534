#pragma once
// The sound output: plays clips on voices, each with its own volume, once or looping. The SDL
// backend plays through the audio device; the null mixer plays silently with the same timing,
// for headless runs, CI and tests. Audio sources (AudioSource) drive it.
#include <memory>

namespace qv {

class AudioClip;

class Mixer {
public:
    virtual ~Mixer() = default;

    // Called once a frame by the runner, for work a mixer finishes later (a device opening in
    // the background); optional.
    virtual void Update() {}
    // Gets a clip ready to play without delay (decoding it, say); optional.
    virtual void Preload(const AudioClip&) {}
    // Starts the clip on a new voice at volume 0..1; returns the voice (above 0), or 0 when it
    // cannot play.
    virtual int Play(const AudioClip& clip, float volume, bool loop) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    virtual void Stop(int voice) = 0;
    // A voice plays until its clip has run out (never, when looping) or it is stopped. Voices
    // follow real time, as a sound card does: pausing game time does not hold them.
    virtual bool IsPlaying(int voice) const = 0;

    // The mixer sources play through. Until one is installed, a null mixer.
    static Mixer& current();
    // Makes `mixer` current (null: back to a null mixer); the previous one is destroyed, and
    // every voice it played counts as stopped. The runner installs one at start and installs
    // null before it shuts SDL down.
    static void Install(std::unique_ptr<Mixer> mixer);
    // Changes with every Install, so sources can tell their voices belong to an older mixer.
    static int generation() { return generation_; }

private:
    static inline std::unique_ptr<Mixer> current_;
    static inline int generation_ = 0;
};

// A mixer without sound: voices end when their clip's length has passed in real time
// (Time::realtimeSinceStartup).
std::unique_ptr<Mixer> CreateNullMixer();

} // namespace qv
