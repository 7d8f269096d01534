/*
 * Keeps one main voice and a list of one-shot voices on the current mixer and steers them by id.
 * Refresh runs before stored ids are used, so voices that ended or belonged to a replaced mixer
 * are dropped first; LateUpdate runs it too, which carries volume changes to sounds already
 * playing.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/Mixer.h"
#include "platform/core/Log.h"
#include "platform/reflect/FieldVisitor.h"

#include <algorithm>

namespace qv {

void AudioSource::Reflect(FieldVisitor& v) {
    QV_FIELD(v, clip);
    QV_FIELD(v, volume);
    QV_FIELD(v, loop);
    QV_FIELD(v, playOnAwake);
}

float AudioSource::Applied(float scale) const {
    // The product is clamped, not the factors: volume 0.5 at scale 1.5 gives 0.75, at scale 3 it
    // gives 1.
    return std::clamp(volume * scale, 0.0f, 1.0f);
}

void AudioSource::Refresh() {
    Mixer& m = Mixer::current();
    // Has to come before any id is used: a new mixer may hand out the same numbers again, as the
    // null mixer does from 1, and an old id would then steer another sound.
    if (generation_ != Mixer::generation()) {
        // The mixer these voices played on is gone, and its voices with it.
        generation_ = Mixer::generation();
        main_ = 0;
        oneShots_.clear();
    }
    if (main_ && !m.IsPlaying(main_)) {
        main_ = 0;
    }
    std::erase_if(oneShots_, [&](const Voice& v) { return !m.IsPlaying(v.id); });
    if (appliedVolume_ != volume) {
        appliedVolume_ = volume;
        if (main_) {
            m.SetVolume(main_, Applied(1.0f));
        }
        for (const Voice& v : oneShots_) {
            m.SetVolume(v.id, Applied(v.scale));
        }
    }
}

void AudioSource::Play() {
    Refresh();
    Mixer& m = Mixer::current();
    if (main_) {
        m.Stop(main_);
        main_ = 0;
    }
    if (clip) {
        main_ = m.Play(*clip, Applied(1.0f), loop);
    }
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warning("PlayOneShot was called without an audio clip", this);
        return;
    }
    Refresh();
    if (const int id = Mixer::current().Play(*oneShot, Applied(volumeScale), false)) {
        // The scale is kept so that a later volume change can work out this voice's level again.
        oneShots_.push_back({id, volumeScale});
    }
}

void AudioSource::Stop() {
    Refresh();
    Mixer& m = Mixer::current();
    if (main_) {
        m.Stop(main_);
    }
    for (const Voice& v : oneShots_) {
        m.Stop(v.id);
    }
    main_ = 0;
    oneShots_.clear();
}

bool AudioSource::isPlaying() {
    Refresh();
    return main_ != 0 || !oneShots_.empty();
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::LateUpdate() {
    Refresh();
}

void AudioSource::OnDestroy() {
    Stop();
}

} // namespace qv
