#pragma once
// The audio device through SDL_mixer. Each voice is a mixer channel; clips are decoded once,
// on first use, and kept while the mixer lives.
#include "platform/audio/Mixer.h"

#include <string>

namespace qv {

// Opens the default audio device; returns null and the reason in `error` when none opens (no
// device, as in CI, or a driver that fails). Install the result with Mixer::Install, and install
// null again before SDL shuts down.
std::unique_ptr<Mixer> CreateSdlMixer(std::string* error);

} // namespace qv
