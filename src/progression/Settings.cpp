#include "progression/Settings.h"

#include "audio/AudioVolumes.h"
#include "input/HoverIndicator.h"
#include "input/TargetIndicator.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Device.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "progression/Level.h"
#include "progression/Map.h"
#include "progression/Menu.h"
#include "progression/SettingsSlider.h"
#include "progression/SettingsToggle.h"
#include "progression/Skip.h"
#include "progression/Stagename.h"

namespace qv {

namespace {

constexpr const char* kSkipKey = "skipEnabled";
constexpr const char* kStageNamesKey = "stageNamesEnabled";

// A widget's change runs the setter, through a weak handle to the page.
template <class T, class W, class V>
void Bind(W* widget, Settings* page, void (Settings::*set)(V)) {
    if (!widget) {
        return;
    }
    Handle<Settings> weak(page);
    widget->onValueChanged.AddListener([weak, set](V v) {
        if (Settings* s = weak.get()) {
            (s->*set)(v);
        }
    });
}

void BindStatic(Toggle* toggle, void (*set)(bool)) {
    if (toggle) {
        toggle->onValueChanged.AddListener(set);
    }
}

} // namespace

void Settings::Reflect(FieldVisitor& v) {
    QV_FIELD(v, musicVolumeSlider);
    QV_FIELD(v, effectVolumeSlider);
    QV_FIELD(v, enableSkipToggle);
    QV_FIELD(v, enableStageNames);
    QV_FIELD(v, fullscreenToggle);
    QV_FIELD(v, unlockAllToggle);
    QV_FIELD(v, interactionPreviewToggle);
}

void Settings::Awake() {
    instance = this;
    Bind<float>(musicVolumeSlider.get(), this, &Settings::SetMusicVolume);
    Bind<float>(effectVolumeSlider.get(), this, &Settings::SetEffectVolume);
    BindStatic(enableSkipToggle.get(), &Settings::SetSkipEnabled);
    BindStatic(enableStageNames.get(), &Settings::SetStageNamesEnabled);
    Bind<bool>(fullscreenToggle.get(), this, &Settings::SetFullscreen);
    Bind<bool>(unlockAllToggle.get(), this, &Settings::UnlockAllLevels);
    // The generic toggles of the page, inactive ones too, each bound to what it names.
    Handle<Settings> weak(this);
    for (SettingsToggle* t : gameObject()->GetComponentsInChildren<SettingsToggle>(true)) {
        if (t->option == "interactionPreview") {
            t->onChange.AddListener([weak](bool on) {
                if (Settings* s = weak.get()) {
                    s->SetInteractionPreview(on);
                }
            });
        } else if (t->option == "moveConfirmation") {
            t->onChange.AddListener([](bool on) { TargetIndicator::moveConfirmation = on; });
        }
        t->Init();
    }
    for (SettingsSlider* s : gameObject()->GetComponentsInChildren<SettingsSlider>(true)) {
        s->Init();
    }
    Menu::setupSettings = [weak] {
        if (Settings* s = weak.get()) {
            s->SetupSettingsMenu();
        }
    };
    // The page starts hidden under the closed menu, so its first frame may be long in coming;
    // the stored settings must hold from the level's first frame.
    SetupSettingsMenu();
}

void Settings::Start() {
    SetupSettingsMenu();
}

void Settings::OnDestroy() {
    if (instance.get() == this) {
        Menu::setupSettings = nullptr;
    }
}

void Settings::SetupSettingsMenu() {
    // Setting a widget runs its setter when the value changes.
    if (Slider* s = musicVolumeSlider.get()) {
        s->SetValue(GetMusicVolume());
    }
    if (Slider* s = effectVolumeSlider.get()) {
        s->SetValue(GetEffectVolume());
    }
    if (Toggle* t = enableSkipToggle.get()) {
        t->SetIsOn(GetSkipEnabled());
    }
    if (Toggle* t = fullscreenToggle.get()) {
        t->SetIsOn(Application::fullScreen());
    }
    if (Toggle* t = enableStageNames.get()) {
        t->SetIsOn(GetStageNamesEnabled());
    }
    if (Toggle* t = unlockAllToggle.get()) {
        t->SetIsOnWithoutNotify(Level::unlockAll);
    }
    // A toggle that already showed the stored state fired nothing; the run's switches must
    // follow the store all the same.
    Skip::skipEnabled = GetSkipEnabled();
    Stagename::isEnabled = GetStageNamesEnabled();
}

void Settings::SetMusicVolume(float vol) {
    AudioVolumes::SetMusicVolume(vol);
}

void Settings::SetEffectVolume(float vol) {
    AudioVolumes::SetEffectVolume(vol);
}

float Settings::GetMusicVolume() {
    return AudioVolumes::GetMusicVolume();
}

float Settings::GetEffectVolume() {
    return AudioVolumes::GetEffectVolume();
}

void Settings::SetSkipEnabled(bool active) {
    Preferences::SetInt(kSkipKey, active ? 1 : 0);
    Skip::skipEnabled = active;
}

bool Settings::GetSkipEnabled() {
    return Preferences::GetInt(kSkipKey, 0) == 1;
}

void Settings::SetStageNamesEnabled(bool active) {
    Preferences::SetInt(kStageNamesKey, active ? 1 : 0);
    Stagename::isEnabled = active;
}

bool Settings::GetStageNamesEnabled() {
    return Preferences::GetInt(kStageNamesKey, 0) == 1;
}

void Settings::UnlockAllLevels(bool active) {
    Level::unlockAll = active;
    if (Map* map = Map::instance.get()) {
        for (auto& [name, level] : map->levels.entries()) {
            if (Level* l = level.get()) {
                l->UpdateState();
            }
        }
    }
}

void Settings::SetInteractionPreview(bool enabled) {
    HoverIndicator::previewInteraction = enabled;
}

void Settings::SetFullscreen(bool enabled) {
    // The window backend goes to a borderless window at the display's native size.
    if (Application::fullScreen() != enabled) {
        Application::SetFullScreen(enabled);
    }
}

} // namespace qv
