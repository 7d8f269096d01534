#pragma once
// The audio device through SDL_mixer. Each voice is a mixer channel. Short clips (the effects)
// are decoded once, on first use, and kept while the mixer lives; long ones (the music) are
// decoded as they play, a few hundred milliseconds ahead, into the same samples.
#include "platform/audio/Mixer.h"

#include <functional>
#include <string>

namespace qv {

struct SdlMixerSettings {
    float streamLongerThan = 10.0f; // seconds: longer clips are decoded as they play
};

// Opens the default audio device; returns null and the reason in `error` when none opens (no
// device, as in CI, or a driver that fails). Install the result with Mixer::Install, and install
// null again before SDL shuts down.
std::unique_ptr<Mixer> CreateSdlMixer(std::string* error, const SdlMixerSettings& settings = {});

// The same device, opened on a worker thread so that a slow driver never holds up the first
// frame. Until it is open (and for good when it cannot open) voices play silently with the
// timing of the null mixer; those still playing when it opens move onto it. Update, once a
// frame, takes the device over from the second frame on (the first goes out undelayed), or logs
// "no sound: " and the reason. The worker runs
// `beforeOpen` first, if given (tests hold the opening back with it).
std::unique_ptr<Mixer> OpenSdlMixerInBackground(std::function<void()> beforeOpen = {});

} // namespace qv
