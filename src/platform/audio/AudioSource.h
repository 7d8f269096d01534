#pragma once
// Plays clips at a volume: its own clip (Play, optionally looping) and any number of one-shot
// clips on the side (PlayOneShot), which leave `clip` as it is. Changes to `volume` reach the
// sounds already playing by the end of the frame (or at the next call on the source). Sounds
// follow real time: they go on while game time is stopped. Disabling or destroying the source
// stops its sounds.
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

#include <memory>
#include <vector>

namespace qv {

class AudioSource : public Component {
    QV_COMPONENT(AudioSource)
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f; // 0..1; values outside are clamped when played
    bool loop = false;
    bool playOnAwake = false; // start `clip` when the source is enabled

    void Reflect(FieldVisitor& v) override;

    // Starts `clip` from its beginning, replacing the clip's sound already playing (one-shots
    // go on). Without a clip, nothing plays.
    void Play();
    // Plays a clip once at volume × volumeScale, beside whatever else plays.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
    // Stops the clip and every one-shot.
    void Stop();
    // Whether the clip or any one-shot is still sounding.
    bool isPlaying();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    struct Voice {
        int id;
        float scale;
    };
    // Drops voices that ended or belong to a mixer no longer installed, and applies the volume.
    void Refresh();
    float Applied(float scale) const;

    int generation_ = -1;
    int main_ = 0;
    std::vector<Voice> oneShots_;
    float appliedVolume_ = -1.0f;
};

} // namespace qv
