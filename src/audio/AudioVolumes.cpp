/*
 * Moves the two volumes between the preferences and the audio statics. A value is first brought
 * into range, then stored if it came through a setter, then pushed to the live sources. The
 * getters apply what they read, so ApplyStored needs only to call both and can ignore the results.
 */
#include "audio/AudioVolumes.h"

#include "audio/MusicManager.h"
#include "audio/SoundEffect.h"
#include "platform/storage/Preferences.h"

#include <algorithm>

namespace qv {

namespace {

void ApplyMusic(float volume) {
    MusicManager::musicVolume = volume;
    // With no player yet, the static alone keeps the value; Changetracks reads it when a track
    // starts.
    if (MusicManager::instance) {
        MusicManager::instance->UpdateVolume();
    }
}

void ApplyEffect(float volume) {
    SoundEffect::effectVolume = volume;
    SoundEffect::UpdateVolume();
}

// A stored value out of range (an edited file) plays at the nearest sane volume.
float Sane(float v) {
    // NaN is the only value unequal to itself, and clamp would let it through; it becomes 1, while
    // 1.7 becomes 1 and -0.2 becomes 0.
    return v == v ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}

} // namespace

float AudioVolumes::GetMusicVolume() {
    const float v = Sane(Preferences::GetFloat(MUSIC_KEY, 1.0f));
    ApplyMusic(v);
    return v;
}

float AudioVolumes::GetEffectVolume() {
    const float v = Sane(Preferences::GetFloat(EFFECT_KEY, 1.0f));
    ApplyEffect(v);
    return v;
}

void AudioVolumes::SetMusicVolume(float volume) {
    const float v = Sane(volume);
    Preferences::SetFloat(MUSIC_KEY, v);
    ApplyMusic(v);
}

void AudioVolumes::SetEffectVolume(float volume) {
    const float v = Sane(volume);
    Preferences::SetFloat(EFFECT_KEY, v);
    ApplyEffect(v);
}

void AudioVolumes::Reset() {
    MusicManager::musicVolume = 1.0f;
    SoundEffect::effectVolume = 1.0f;
}

void AudioVolumes::ApplyStored() {
    GetMusicVolume();
    GetEffectVolume();
}

} // namespace qv
