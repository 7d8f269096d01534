#pragma once
// Scales its object's AudioSource by the global effect volume: the source plays at the volume
// set in the scene times `effectVolume`. Without a source on the object it does nothing.
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <vector>

namespace qv {

class SoundEffect : public Component {
    QV_COMPONENT(SoundEffect)
public:
    Handle<AudioSource> auds;
    static inline float effectVolume = 1.0f;
    // Live effects in creation order (the list empties as they are destroyed).
    static inline std::vector<Handle<SoundEffect>> activeEffects;
    float baseVolume = 1.0f; // the source's own volume, read when created

    // Applies `effectVolume` to every live effect.
    static void UpdateVolume();

protected:
    void Awake() override;
    void OnDestroy() override;
};

} // namespace qv
