#pragma once
// The music player of the run: plays the track of the group being played and, when the group
// changes, fades the running track out over `duration` seconds and starts the newest requested
// one. Created by the first scene that holds one; it outlives scene loads and later copies
// destroy themselves. Needs an AudioSource on its object.
#include "audio/LevelMusic.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <memory>
#include <vector>

namespace qv {

class MusicManager : public Component {
    QV_COMPONENT(MusicManager)
public:
    std::vector<LevelMusic> levelMusic; // the track of each group
    static inline float musicVolume = 1.0f;
    Handle<AudioSource> auds;
    MusicBiome lastBiome = MusicBiome::NONE;
    static inline Handle<MusicManager> instance;
    std::shared_ptr<AudioClip> quedClip; // starts when the fade-out ends
    bool winddown = false;               // a fade-out runs
    float duration = 2.0f;               // seconds of a fade-out
    float progress = 0.0f;               // of the fade-out, 0..1

    void Reflect(FieldVisitor& v) override;

    // Plays the track of `currentBiome` unless that group's track was the last one asked for.
    void StartMusic(MusicBiome currentBiome);
    // Switches to the clip of `entry`: at once when nothing plays, else after a fade-out.
    // Asking for the clip that plays now keeps it, and cancels a fade-out away from it.
    void Changetracks(const LevelMusic& entry);
    // Applies `musicVolume` now, or from the next frame of a running fade-out.
    void UpdateVolume();

    // The clip assigned to the source; none while idle.
    std::shared_ptr<AudioClip> currentClip() const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    bool duplicate_ = false;
};

} // namespace qv
