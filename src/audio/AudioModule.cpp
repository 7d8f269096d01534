/*
 * Registers the music and sound effect components and adds an "audio" section to the state dump,
 * which reads the live manager and the effect list each time it is built.
 */
#include "audio/AudioModule.h"

#include "audio/MusicManager.h"
#include "audio/SoundEffect.h"
#include "platform/debug/StateDump.h"
#include "platform/reflect/ComponentRegistry.h"

namespace qv {

void RegisterAudioModule() {
    ComponentRegistry::instance().Register<MusicManager>();
    ComponentRegistry::instance().Register<SoundEffect>();
    StateDump::AddSection("audio", [] {
        DumpValue j = DumpValue::object();
        const MusicManager* m = MusicManager::instance.get();
        const auto clip = m ? m->currentClip() : nullptr;
        j["track"] = clip ? clip->name() : "";
        // Without a manager or its source the shared musicVolume stands in, so both volume fields
        // then agree.
        j["volume"] = m && m->auds ? m->auds->volume : MusicManager::musicVolume;
        j["musicVolume"] = MusicManager::musicVolume;
        j["fading"] = m ? m->winddown : false;
        j["queued"] = m && m->quedClip ? m->quedClip->name() : "";
        j["effectVolume"] = SoundEffect::effectVolume;
        int active = 0;
        for (const auto& e : SoundEffect::activeEffects) {
            // A null effect or one without a source adds 0 here but still counts in
            // "activeEffects".
            active += e && e->auds && e->auds->isPlaying() ? 1 : 0;
        }
        j["activeEffects"] = static_cast<int>(SoundEffect::activeEffects.size());
        j["playingEffects"] = active;
        return j;
    });
}

} // namespace qv
