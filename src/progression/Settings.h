#pragma once
// The Settings page of the menu: volume sliders, toggles for the skip button, stage names and
// full screen, and the switches for unlocking every level and the interaction preview. Every
// setting lives in the preferences store; the static accessors read and apply them. One per
// scene, reached through `instance`.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace qv {

class Slider;
class Toggle;

class Settings : public Component {
    QV_COMPONENT(Settings)
public:
    static inline Handle<Settings> instance; // set when created

    Handle<Slider> musicVolumeSlider;
    Handle<Slider> effectVolumeSlider;
    Handle<Toggle> enableSkipToggle;
    Handle<Toggle> enableStageNames;
    Handle<Toggle> fullscreenToggle;
    // Our additions: the switches the page carries besides the stored toggles.
    Handle<Toggle> unlockAllToggle;
    Handle<Toggle> interactionPreviewToggle;

    void Reflect(FieldVisitor& v) override;

    // Loads every widget from the stored settings (on the first frame and each focus of the tab).
    void SetupSettingsMenu();
    void SetMusicVolume(float vol);
    void SetEffectVolume(float vol);
    static float GetMusicVolume();
    static float GetEffectVolume();
    static void SetSkipEnabled(bool active);
    static bool GetSkipEnabled();
    static void SetStageNamesEnabled(bool active);
    static bool GetStageNamesEnabled();
    void UnlockAllLevels(bool active);
    void SetInteractionPreview(bool enabled);
    void SetFullscreen(bool enabled);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

} // namespace qv
