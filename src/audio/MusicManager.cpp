#include "audio/MusicManager.h"

#include "audio/AudioVolumes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace qv {

void MusicManager::Reflect(FieldVisitor& v) {
    QV_FIELD(v, levelMusic);
    QV_FIELD(v, duration);
}

void MusicManager::Awake() {
    if (instance && instance.get() != this) {
        // The run's player came with an earlier scene; this copy goes at the end of the frame
        // and stays quiet until then.
        duplicate_ = true;
        SetEnabled(false);
        Destroy(gameObject());
        return;
    }
    const bool firstOfRun = !instance;
    instance = this;
    transform().SetParent(nullptr);
    auds = GetComponent<AudioSource>();
    if (auds) {
        // The tracks are written to loop, so the source wraps without a gap.
        auds->loop = true;
    }
    if (firstOfRun) {
        AudioVolumes::ApplyStored();
    }
}

void MusicManager::Start() {
    // Kept across loads from its first frame on: the scene is still being set up in Awake.
    if (!duplicate_ && Engine::current()) {
        Engine::current()->DontDestroyOnLoad(gameObject());
    }
}

void MusicManager::StartMusic(MusicBiome currentBiome) {
    if (lastBiome == currentBiome) {
        return;
    }
    const LevelMusic* entry = nullptr;
    for (const LevelMusic& m : levelMusic) {
        if (m.biome == currentBiome) {
            entry = &m;
            break;
        }
    }
    if (entry) {
        instance->Changetracks(*entry);
    } else {
        Log::Warning("no music for biome " + std::to_string(static_cast<int>(currentBiome)) +
                         " in levelMusic; the current track goes on",
                     this);
    }
    lastBiome = currentBiome;
}

void MusicManager::Changetracks(const LevelMusic& entry) {
    if (!auds) {
        return;
    }
    std::shared_ptr<AudioClip> clip = AudioClip::Load(entry.path);
    if (!clip) {
        return;
    }
    if (clip == auds->clip) {
        if (winddown) {
            // Back to the track that is still fading: keep it and forget the queued one.
            winddown = false;
            progress = 0.0f;
            quedClip = nullptr;
            auds->volume = musicVolume;
        }
        return;
    }
    if (!auds->isPlaying()) {
        winddown = false;
        progress = 0.0f;
        quedClip = nullptr;
        auds->clip = clip;
        auds->volume = musicVolume;
        auds->Play();
        return;
    }
    quedClip = clip;
    winddown = true;
}

void MusicManager::UpdateVolume() {
    if (auds && !winddown) {
        auds->volume = musicVolume;
    }
}

std::shared_ptr<AudioClip> MusicManager::currentClip() const {
    return auds ? auds->clip : nullptr;
}

void MusicManager::Update() {
    if (!auds) {
        return;
    }
    if (!auds->isPlaying()) {
        auds->Play(); // the music never stays silent
    }
    if (!winddown) {
        return;
    }
    // Real time: the menu stops game time, not the music.
    progress += Time::unscaledDeltaTime() / duration;
    auds->volume = (1.0f - std::min(progress, 1.0f)) * musicVolume;
    if (progress >= 1.0f) {
        winddown = false;
        progress = 0.0f;
        auds->clip = std::move(quedClip);
        quedClip = nullptr;
        auds->volume = musicVolume;
        auds->Play();
    }
}

} // namespace qv
