#pragma once
// A fresh translation table and preferences per test, a private assets folder for tables
// written by the test, and stand-ins for the UI widgets the localisation components drive.
#include "localization/LocalizationManager.h"
#include "localization/LocalizedString.h"
#include "localization/UiViews.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/scene/Assets.h"
#include "platform/storage/Preferences.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include <SDL_hints.h>
#include <fstream>
#include <string>
#include <vector>

namespace qv::test {

class FakeText : public Component, public ITextView {
    QV_COMPONENT(FakeText)
public:
    std::string text;
    std::string fontFile;
    float spacing = -1.0f;
    void SetText(const std::string& t) override { text = t; }
    void SetFont(const std::string& f, float s) override {
        fontFile = f;
        spacing = s;
    }
};

class FakeDropdown : public Component, public IDropdownView {
    QV_COMPONENT(FakeDropdown)
public:
    std::vector<std::string> options{"stale"};
    int value = 0;
    std::vector<std::function<void(int)>> listeners;
    void ClearOptions() override { options.clear(); }
    void AddOption(const std::string& t) override { options.push_back(t); }
    void SetValueWithoutNotify(int i) override { value = i; }
    void AddValueChangedListener(std::function<void(int)> fn) override {
        listeners.push_back(std::move(fn));
    }
    // The player picks an option.
    void Pick(int i) {
        value = i;
        for (auto& fn : listeners) {
            fn(i);
        }
    }
};

// A canvas whose local coordinates are the screen's, offset by `origin`, at depth z = 5.
class FakeCanvas : public Component, public ICanvasView {
    QV_COMPONENT(FakeCanvas)
public:
    Vec2 origin{100.0f, 50.0f};
    Vec2 ScreenToLocal(Vec2 screen) const override { return screen - origin; }
    Vec3 LocalToWorld(Vec2 local) const override { return Vec3(local + origin, 5.0f); }
};

class FakeRect : public Component, public IRectView {
    QV_COMPONENT(FakeRect)
public:
    Vec2 pivot{0.5f};
    void SetPivot(Vec2 p) override { pivot = p; }
};

class LocalizationTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Clean();
    }
    void TearDown() override {
        Clean();
        EngineTest::TearDown();
    }
    void Clean() {
        LocalizationManager::Reset();
        Preferences::DeleteAll();
        Assets::SetRoot("");
        Device::SetMobile(false);
        SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, "en_US");
    }
    // Makes csv the table the manager will load.
    void UseTable(const std::string& csv) {
        std::ofstream(assets_.File(LocalizationManager::kResourceFile), std::ios::binary) << csv;
        Assets::SetRoot(assets_.path());
    }
    SceneObject* Label(const std::string& key, bool headline = false) {
        SceneObject* o = scene().CreateObject("Label " + key);
        o->AddComponent<FakeText>();
        auto s = std::make_unique<LocalizedString>();
        s->key = key;
        s->isHeadline = headline;
        o->AttachComponent(std::move(s));
        return o;
    }
    static std::string TextOf(SceneObject* o) { return o->GetComponent<FakeText>()->text; }

    TempDir assets_;
};

// Nine languages, as shipped, with a few keys for the label and dropdown tests.
inline const char* kNineLanguages =
    "key,en,nl,fr,de,it,pl,pt (br),es,tr\n"
    "language_name,English,Nederlands,Français,Deutsch,Italiano,Polski,Português (Brasil),"
    "Español,Türkçe\n"
    "undo,Undo,Ongedaan maken,Annuler,Rückgängig,Annulla,Cofnij,Desfazer,Deshacer,Geri al\n"
    "only_en,Only English\n"
    "empty_default,,Alleen Nederlands\n";

} // namespace qv::test
