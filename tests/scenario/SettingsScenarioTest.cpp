// The Settings page of the menu in the first level: what a fresh installation shows, what the
// widgets store and switch, and settings stored outside the game.
#include "app/Modules.h"
#include "audio/MusicManager.h"
#include "audio/SoundEffect.h"
#include "input/HoverIndicator.h"
#include "input/InputManager.h"
#include "input/KeyBindings.h"
#include "input/TargetIndicator.h"
#include "localization/LanguageSelection.h"
#include "localization/LocalizationManager.h"
#include "localization/LocalizedString.h"
#include "platform/debug/DumpJson.h"
#include "platform/debug/StateDump.h"
#include "platform/device/Device.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/Storage.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "progression/ControlsPanel.h"
#include "progression/KeyBindingButton.h"
#include "progression/Level.h"
#include "progression/Map.h"
#include "progression/Menu.h"
#include "progression/Settings.h"
#include "progression/SettingsToggle.h"
#include "progression/Skip.h"
#include "progression/Stagename.h"
#include "support/EngineFixture.h"
#include "support/PageLayout.h"
#include "support/TempDir.h"

#include <SDL_hints.h>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace qv {
namespace {

// Drives the Settings page through its widgets and checks where each choice ends up: in
// Preferences, in static flags and volumes of other classes, in label texts and in the state dump.
// A test first prepares stored preferences or the system locale, then calls Start, which loads the
// level and sets page_; the lookup helpers work only after that. Restart loads the level again on
// the same preferences, so a test can see what outlasts a run. The static flags outlive a scene
// load and a test, which is why SetUp and TearDown both put them back.
class SettingsScenario : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The data path moves to this test's temporary directory before Preferences is reset and
        // before the modules are registered, so the steps that follow already see the override.
        Storage::SetDataPathOverride(dir_.path());
        Preferences::Reset();
        InputManager::blockedUntil = 0.0f;
        Level::unlockAll = false;
        HoverIndicator::previewInteraction = false;
        TargetIndicator::moveConfirmation = false;
        LocalizationManager::Reset();
        // The language of a fresh start follows this hint, so pinning it to en_US lets the tests
        // expect English labels on a machine set to another language.
        SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, "en_US");
        Device::SetScreen(1280, 720, 96.0f); // the layout checks measure this screen
        RegisterModules();
        InstallSystems(engine());
    }
    // Undoes here what a test would otherwise do at its end, because a failed ASSERT returns from
    // the test early. The key test, for instance, may stop while undo and redo are still swapped.
    // The locale hint goes back to en_US because two language tests change it.
    void TearDown() override {
        KeyBindings::Reset();
        Level::unlockAll = false;
        HoverIndicator::previewInteraction = false;
        TargetIndicator::moveConfirmation = false;
        Skip::skipEnabled = false;
        Stagename::isEnabled = false;
        EngineTest::TearDown();
        LocalizationManager::Reset();
        SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, "en_US");
        Preferences::Reset();
    }
    // Loads the level afresh and takes page_ from the new scene. Calling it again is normal, but
    // widget pointers fetched before the call belong to the earlier load and must be looked up
    // again.
    void Start() {
        ASSERT_TRUE(SceneManager::LoadBuildList());
        ASSERT_TRUE(SceneManager::LoadSceneNow("Tut_1"));
        Step(2);
        page_ = Settings::instance.get();
        ASSERT_TRUE(page_);
    }
    // Finds a generic toggle by its label, which holds the preference key, such as
    // "moveConfirmation", and not the text on screen. Returns null when no toggle has that key.
    SettingsToggle* ToggleFor(const std::string& key) {
        for (SettingsToggle* t :
             page_->gameObject()->GetComponentsInChildren<SettingsToggle>(true)) {
            if (t->label == key) {
                return t;
            }
        }
        return nullptr;
    }
    // Gives null when the page has no LanguageSelection, so a test can assert on the result before
    // using it.
    Dropdown* Languages() {
        auto* l = page_->gameObject()->GetComponentInChildren<LanguageSelection>(true);
        return l ? l->dropdown.get() : nullptr;
    }
    std::string TextAt(const std::string& path) {
        Transform* t = Menu::instance->transform().Find(path);
        return t && t->gameObject()->GetComponent<Text>()
                   ? t->gameObject()->GetComponent<Text>()->text
                   : std::string("<none>");
    }
    // A new run of the game: the table is read again and the first level loads.
    void Restart() {
        // Preferences are left alone on purpose: what the last run stored is what the next start
        // has to pick up.
        LocalizationManager::Reset();
        Start();
    }
    test::TempDir dir_;
    Settings* page_ = nullptr;
};

TEST_F(SettingsScenario, AFreshInstallationPlaysLoudWithTheOptionsOff) {
    Start();
    EXPECT_FLOAT_EQ(page_->musicVolumeSlider->value(), 1.0f);
    EXPECT_FLOAT_EQ(page_->effectVolumeSlider->value(), 1.0f);
    EXPECT_FALSE(page_->enableSkipToggle->isOn());
    EXPECT_FALSE(page_->enableStageNames->isOn());
    EXPECT_FALSE(Skip::skipEnabled);
    EXPECT_FALSE(Stagename::isEnabled);
    // The generic toggles wrote their defaults back at once.
    EXPECT_TRUE(Preferences::HasKey("interactionPreview"));
    // The fallback of -1 tells a stored 0 from a missing key; with a fallback of 0 this check
    // would pass even if nothing had been written.
    EXPECT_EQ(Preferences::GetInt("reducedMotion", -1), 0);
    const nlohmann::json settings = ToJson(StateDump::Build())["settings"];
    EXPECT_EQ(settings["musicVolume"], 1.0);
    EXPECT_EQ(settings["skipEnabled"], false);
    EXPECT_EQ(settings["reducedMotion"], false);
}

TEST_F(SettingsScenario, StoredSettingsHoldFromTheFirstFrame) {
    struct Case {
        const char* name;
        std::function<void()> store;
        std::function<void()> check;
    };
    // The table is built while page_ is still null. The checks capture this and not the pointer,
    // so they read the page_ that Start has set by the time they run.
    const Case cases[] = {
        {"volumes",
         [] {
             Preferences::SetFloat("musicVolume", 0.25f);
             Preferences::SetFloat("effectVolume", 0.5f);
         },
         [this] {
             EXPECT_FLOAT_EQ(page_->musicVolumeSlider->value(), 0.25f);
             EXPECT_FLOAT_EQ(MusicManager::musicVolume, 0.25f);
             EXPECT_FLOAT_EQ(SoundEffect::effectVolume, 0.5f);
         }},
        // 1 is on; any other value counts as off.
        {"skip stored as 2", [] { Preferences::SetInt("skipEnabled", 2); },
         [] { EXPECT_FALSE(Skip::skipEnabled); }},
        {"skip and stage names on",
         [] {
             Preferences::SetInt("skipEnabled", 1);
             Preferences::SetInt("stageNamesEnabled", 1);
         },
         [this] {
             EXPECT_TRUE(Skip::skipEnabled);
             EXPECT_TRUE(Stagename::isEnabled);
             EXPECT_TRUE(page_->enableSkipToggle->isOn());
         }},
        {"interaction preview", [] { Preferences::SetInt("interactionPreview", 1); },
         [] { EXPECT_TRUE(HoverIndicator::previewInteraction); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty store, so a value from the case before cannot satisfy or
        // spoil its check.
        Preferences::DeleteAll();
        // Deleting preferences does not touch these statics. Without this line the true values
        // from the third case would still stand when the fourth one starts.
        Skip::skipEnabled = Stagename::isEnabled = false;
        c.store();
        // The values are stored before the level loads and checked right after Start, with no
        // widget touched in between, so they can only have come from the store.
        Start();
        c.check();
    }
}

TEST_F(SettingsScenario, TheWidgetsStoreAndSwitch) {
    Start();
    // No frame is run between setting a widget and checking the result, here and below: storing
    // and switching have to happen inside the SetValue or SetIsOn call itself.
    page_->musicVolumeSlider->SetValue(0.4f);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("musicVolume", 1.0f), 0.4f);
    EXPECT_FLOAT_EQ(MusicManager::musicVolume, 0.4f);
    page_->effectVolumeSlider->SetValue(0.3f);
    EXPECT_FLOAT_EQ(SoundEffect::effectVolume, 0.3f);

    page_->enableSkipToggle->SetIsOn(true);
    EXPECT_EQ(Preferences::GetInt("skipEnabled", 0), 1);
    EXPECT_TRUE(Skip::skipEnabled);
    page_->enableStageNames->SetIsOn(true);
    EXPECT_TRUE(Stagename::isEnabled);

    SettingsToggle* confirm = ToggleFor("moveConfirmation");
    ASSERT_TRUE(confirm);
    // The SettingsToggle only carries the key; the on/off state sits in the Toggle on the same
    // object.
    confirm->GetComponent<Toggle>()->SetIsOn(true);
    EXPECT_TRUE(TargetIndicator::moveConfirmation);
    EXPECT_EQ(Preferences::GetInt("moveConfirmation", 0), 1);
}

TEST_F(SettingsScenario, UnlockAllOpensEveryNodeForTheRunOnly) {
    Start();
    ASSERT_TRUE(Map::instance);
    // Counts the map's locked nodes anew on each call. An entry without a level counts as not
    // locked.
    auto lockedCount = [] {
        int n = 0;
        for (auto& [name, level] : Map::instance->levels.entries()) {
            n += level && level->isLocked ? 1 : 0;
        }
        return n;
    };
    const int before = lockedCount();
    // With no locked node at the start, the later count of 0 would prove nothing, so the test
    // stops here in that case.
    ASSERT_GT(before, 0);
    page_->unlockAllToggle->SetIsOn(true);
    EXPECT_EQ(lockedCount(), 0);
    EXPECT_TRUE(Map::pendingUnlocks.empty()) << "nothing is queued or animated";
    EXPECT_FALSE(Preferences::HasKey("unlockAll")) << "nothing is saved";
    page_->unlockAllToggle->SetIsOn(false);
    // Switching back must lock the same number of nodes again, which shows that the unlocking did
    // not overwrite the real progress.
    EXPECT_EQ(lockedCount(), before);
}

TEST_F(SettingsScenario, AKeyButtonTakesTheNextKeyAndKeepsItFromTheGame) {
    Start();
    ControlsPanel* controls = page_->GetComponent<ControlsPanel>();
    ASSERT_TRUE(controls);
    // The menu and then the panel are opened before the key buttons are searched for and their
    // labels read.
    Menu::instance->OpenMenu(Menu::Tab::Settings);
    controls->Open();
    KeyBindingButton* undo = nullptr;
    for (KeyBindingButton* b : page_->gameObject()->GetComponentsInChildren<KeyBindingButton>()) {
        if (b->action == "undo") {
            undo = b;
        }
    }
    ASSERT_TRUE(undo);
    Step();
    EXPECT_EQ(undo->keyText->text, "E");

    // Presses and releases a key in two separate frames. BeginFrame comes before each event, so
    // the frame that runs sees only that one change.
    const auto press = [this](Key k) {
        Input::BeginFrame();
        Input::InjectKey(k, true);
        Step();
        Input::BeginFrame();
        Input::InjectKey(k, false);
        Step();
    };
    // Escape gives up and leaves the menu open.
    undo->BeginCapture();
    Step();
    press(Key::Escape);
    EXPECT_FALSE(undo->capturing());
    EXPECT_TRUE(Menu::instance->isOpen());
    EXPECT_EQ(KeyBindings::KeyFor("undo"), Key::E);

    undo->BeginCapture();
    Step();
    Input::BeginFrame();
    // The press helper is not used here because the next check has to fall between the injection
    // and the frame: the waiting button must have taken the key before any frame runs.
    Input::InjectKey(Key::R, true); // redo's key: the two swap
    EXPECT_FALSE(Input::GetKeyDown(Key::R)) << "the key must not reach the game";
    Step();
    Input::InjectKey(Key::R, false);
    Step();
    EXPECT_FALSE(undo->capturing());
    EXPECT_EQ(KeyBindings::KeyFor("undo"), Key::R);
    // Undo starts on E and redo on R. Giving R to undo hands E to redo, so neither action loses
    // its key and no key serves both.
    EXPECT_EQ(KeyBindings::KeyFor("redo"), Key::E);
    EXPECT_EQ(undo->keyText->text, "R");
    // The binding is stored under "key_" plus the action's name, with the key in lower case,
    // although the button shows "R".
    EXPECT_EQ(Preferences::GetString("key_undo"), "r");

    // Leaving the page closes the panel; the reset button puts the keys back.
    controls->ResetKeys();
    EXPECT_EQ(KeyBindings::KeyFor("undo"), Key::E);
    EXPECT_EQ(undo->keyText->text, "E");
    Menu::instance->FocusTab(Menu::Tab::Map);
    EXPECT_FALSE(controls->panel->activeSelf());
}

TEST_F(SettingsScenario, TheLanguageDropdownListsEveryLanguageInItsOwnName) {
    Start();
    Dropdown* d = Languages();
    ASSERT_TRUE(d);
    std::vector<std::string> names;
    for (const auto& o : d->options) {
        names.push_back(o.text);
    }
    // The order matters as well as the names, since other tests pick and expect languages by
    // index: 2 is Français, 3 Deutsch and 6 Português (Brasil).
    EXPECT_EQ(names,
              (std::vector<std::string>{"English", "Nederlands", "Français", "Deutsch", "Italiano",
                                        "Polski", "Português (Brasil)", "Español", "Türkçe"}));
    EXPECT_EQ(d->value(), 0);
    EXPECT_EQ(d->captionText->text, "English");
}

TEST_F(SettingsScenario, PickingALanguageRelabelsEveryPageAtOnceAndLasts) {
    Start();
    Menu::instance->OpenMenu(Menu::Tab::Settings);
    Dropdown* d = Languages();
    ASSERT_TRUE(d);
    d->SetValue(3); // as a click on "Deutsch" does
    // Read without running a frame first, so the labels must change within the SetValue call.
    EXPECT_EQ(TextAt("Overlay/Pages/Settings/Title"), "Einstellungen");
    EXPECT_EQ(TextAt("Overlay/Pages/Settings/Row_Music/Label"), "Musiklautstärke");
    EXPECT_EQ(TextAt("Overlay/Pages/Settings/Row_Palette/Label"), "Farbenblind-Palette");
    // Hidden pages too; the controls panel, closed until now, opens in German.
    EXPECT_EQ(TextAt("Overlay/Pages/Credits/Title"), "Mitwirkende");
    page_->GetComponent<ControlsPanel>()->Open();
    EXPECT_EQ(TextAt("Overlay/Pages/Settings/Controls/Key_undo/Label"), "Rückgängig");
    // What is stored is the language code, not the dropdown's index 3 or the name "Deutsch", so a
    // changed order of the list would not change the meaning of a stored choice.
    EXPECT_EQ(Preferences::GetString("LANGUAGE"), "de");
    EXPECT_EQ(ToJson(StateDump::Build())["settings"]["LANGUAGE"], "de");

    // The next start speaks German whatever the system says.
    SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, "fr_FR");
    // With the system now set to French, German labels after this can come only from the stored
    // choice.
    Restart();
    EXPECT_EQ(TextAt("Overlay/Pages/Settings/Row_Music/Label"), "Musiklautstärke");
    // The dropdown is looked up again because d was taken from the page before the restart.
    EXPECT_EQ(Languages()->value(), 3);
    EXPECT_EQ(Languages()->captionText->text, "Deutsch");
}

TEST_F(SettingsScenario, AFreshInstallationSpeaksTheSystemLanguage) {
    struct Case {
        const char* locale;
        int option;
        const char* music;
    };
    // The option is the index in the dropdown: fr_FR must select 2 and pt_BR 6, while ja_JP falls
    // back to 0.
    const Case cases[] = {{"fr_FR", 2, "Volume de la musique"},
                          {"pt_BR", 6, "Volume da música"},
                          {"ja_JP", 0, "Music volume"}}; // not in the table: English
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        Preferences::DeleteAll();
        SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, c.locale);
        Restart();
        EXPECT_EQ(TextAt("Overlay/Pages/Settings/Row_Music/Label"), c.music);
        EXPECT_EQ(Languages()->value(), c.option);
        // The generic toggles write their defaults back at the first start, but the language must
        // not. A stored default would pin it, and a later change of the system language would have
        // no effect.
        EXPECT_FALSE(Preferences::HasKey("LANGUAGE")) << "only a choice is stored";
    }
}

TEST_F(SettingsScenario, EveryLanguageFitsTheSettingsAndCreditsPages) {
    // 16:9, 4:3 and a wide 2:1 screen.
    const std::pair<int, int> screens[] = {{1280, 720}, {1024, 768}, {1600, 800}};
    for (const auto& [width, height] : screens) {
        // The size is set before Start, so the level and its menu load on the screen they are
        // measured against.
        Device::SetScreen(width, height, 96.0f);
        Start();
        for (const std::string& lang : LocalizationManager::GetLanguages()) {
            SCOPED_TRACE(lang + " at " + std::to_string(width) + "x" + std::to_string(height));
            LocalizationManager::SetLanguage(lang);
            for (Menu::Tab tab : {Menu::Tab::Settings, Menu::Tab::Credits}) {
                Menu::instance->OpenMenu(tab);
                // One frame runs after the page opens and before it is measured.
                Step();
                SceneObject* page = tab == Menu::Tab::Settings ? Menu::instance->settings.get()
                                                               : Menu::instance->credits.get();
                for (const std::string& fault : test::LayoutFaults(page, static_cast<float>(width),
                                                                   static_cast<float>(height))) {
                    // Adds a failure without ending the test, so one run reports the faults of all
                    // screens, languages and pages, each with the trace set above.
                    ADD_FAILURE() << fault;
                }
                Menu::instance->CloseMenu();
            }
        }
    }
}

TEST_F(SettingsScenario, TheControlsPanelNamesEveryActionAndFitsEveryLanguage) {
    Start();
    ControlsPanel* controls = page_->GetComponent<ControlsPanel>();
    ASSERT_TRUE(controls);
    Menu::instance->OpenMenu(Menu::Tab::Settings);
    controls->Open();
    Step();
    // One key button per action, labelled with that action's name.
    std::map<std::string, KeyBindingButton*> buttons;
    for (KeyBindingButton* b : controls->panel->GetComponentsInChildren<KeyBindingButton>()) {
        // The second member of emplace's result is false when the action is already in the map,
        // which exposes two rows for one action.
        EXPECT_TRUE(buttons.emplace(b->action, b).second) << "two rows for " << b->action;
        // The label is not a child of the button but its sibling: both hang under the same row.
        Transform* label = b->transform().parent()->Find("Label");
        ASSERT_TRUE(label) << b->action;
        EXPECT_EQ(label->gameObject()->GetComponent<LocalizedString>()->key, "key_" + b->action);
    }
    std::set<std::string> actions;
    for (const KeyBindings::Action& a : KeyBindings::actions()) {
        actions.insert(a.name);
        EXPECT_TRUE(buttons.count(a.name)) << "no row for " << a.name;
    }
    // The loop above proves that every action has a button. Equal sizes then rule out the reverse,
    // a button for an action that does not exist.
    EXPECT_EQ(buttons.size(), actions.size());
    // Must stop the test on failure: the index operator on the next line would insert a null
    // pointer for a missing name and then follow it.
    ASSERT_TRUE(buttons.count("hint"));
    EXPECT_EQ(buttons["hint"]->keyText->text, "H");
    Menu::instance->CloseMenu();

    // 16:9, 4:3 and a wide 2:1 screen.
    const std::pair<int, int> screens[] = {{1280, 720}, {1024, 768}, {1600, 800}};
    for (const auto& [width, height] : screens) {
        Device::SetScreen(width, height, 96.0f);
        Start();
        // Start has loaded a new page, so the panel pointer from the round before, or from the
        // first part of the test, no longer belongs to it.
        controls = page_->GetComponent<ControlsPanel>();
        for (const std::string& lang : LocalizationManager::GetLanguages()) {
            SCOPED_TRACE(lang + " at " + std::to_string(width) + "x" + std::to_string(height));
            LocalizationManager::SetLanguage(lang);
            Menu::instance->OpenMenu(Menu::Tab::Settings);
            controls->Open();
            Step();
            for (const std::string& fault :
                 test::LayoutFaults(controls->panel.get(), static_cast<float>(width),
                                    static_cast<float>(height))) {
                ADD_FAILURE() << fault;
            }
            // Panel and menu are closed again so that each language opens them from the same
            // state.
            controls->Close();
            Menu::instance->CloseMenu();
        }
    }
}

TEST_F(SettingsScenario, ThePaletteToggleStoresItsChoiceOffByDefault) {
    Start();
    SettingsToggle* palette = ToggleFor("colorBlindPalette");
    ASSERT_TRUE(palette);
    EXPECT_EQ(Preferences::GetInt("colorBlindPalette", -1), 0) << "written back at once";
    palette->GetComponent<Toggle>()->SetIsOn(true);
    EXPECT_EQ(Preferences::GetInt("colorBlindPalette", 0), 1);
    Restart();
    // Searches for the toggle again, since palette points into the page from before the restart.
    // The default is off, so an on state here must come from the store.
    EXPECT_TRUE(ToggleFor("colorBlindPalette")->GetComponent<Toggle>()->isOn());
}

} // namespace
} // namespace qv
