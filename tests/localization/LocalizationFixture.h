#pragma once
// A fresh translation table and preferences per test, a private assets folder for tables
// written by the test, and stand-ins for the UI widgets the localisation components drive.
#include "localization/LocalizationManager.h"
#include "localization/LocalizedString.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/scene/Assets.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include <SDL_hints.h>
#include <fstream>
#include <string>
#include <vector>

namespace qv::test {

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
        Device::SetScreen(1280, 720, 96.0f);
        SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, "en_US");
    }
    // Makes csv the table the manager will load.
    void UseTable(const std::string& csv) {
        std::ofstream(assets_.File(LocalizationManager::kResourceFile), std::ios::binary) << csv;
        Assets::SetRoot(assets_.path());
    }
    SceneObject* Label(const std::string& key, bool headline = false) {
        SceneObject* o = scene().CreateObject("Label " + key);
        o->AddComponent<Text>();
        auto s = std::make_unique<LocalizedString>();
        s->key = key;
        s->isHeadline = headline;
        o->AttachComponent(std::move(s));
        return o;
    }
    static std::string TextOf(SceneObject* o) { return o->GetComponent<Text>()->text; }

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
