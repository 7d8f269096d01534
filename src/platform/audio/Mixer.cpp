/*
 * Holds the current mixer, made silent on demand, and counts each installation.
 */
#include "platform/audio/Mixer.h"

namespace qv {

Mixer& Mixer::current() {
    if (!current_) {
        current_ = CreateNullMixer();
    }
    return *current_;
}

void Mixer::Install(std::unique_ptr<Mixer> mixer) {
    current_ = std::move(mixer);
    ++generation_;
}

} // namespace qv
