#pragma once
// The stored music and effect volumes ("musicVolume", "effectVolume" in the preferences, 0..1,
// 1 when never set) and the one way to change them: the settings page calls these, and the
// music player applies the stored values when the run's first one is created, so they hold
// from the first frame.
namespace qv {

class AudioVolumes {
public:
    static constexpr const char* MUSIC_KEY = "musicVolume";
    static constexpr const char* EFFECT_KEY = "effectVolume";

    // Read the stored value, apply it to the music or to every effect, and return it.
    static float GetMusicVolume();
    static float GetEffectVolume();
    // Store the value (clamped to 0..1) and apply it.
    static void SetMusicVolume(float volume);
    static void SetEffectVolume(float volume);
    // Both getters at once.
    static void ApplyStored();
    // Both volumes back to 1 without touching the store (the one reset point of the statics).
    static void Reset();
};

} // namespace qv
