/*
 * Keeps a shared list of the effects that have a source, so one pass brings a new global volume to
 * all of them.
 */
#include "audio/SoundEffect.h"

#include <algorithm>

namespace qv {

void SoundEffect::Awake() {
    auds = GetComponent<AudioSource>();
    if (!auds) {
        return;
    }
    // Must be read before UpdateVolume scales the source: 0.8 at effect volume 0.5 plays at 0.4.
    baseVolume = auds->volume;
    activeEffects.emplace_back(this);
    UpdateVolume();
}

void SoundEffect::OnDestroy() {
    std::erase_if(activeEffects, [this](const Handle<SoundEffect>& e) { return !e || e == this; });
}

void SoundEffect::UpdateVolume() {
    for (const Handle<SoundEffect>& e : activeEffects) {
        if (e && e->auds) {
            e->auds->volume = e->baseVolume * effectVolume;
        }
    }
}

} // namespace qv
