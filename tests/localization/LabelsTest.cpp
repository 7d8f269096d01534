/*
 * Puts labels, the language dropdown and the version text into a live scene and checks what they
 * show as the language changes. A label takes its text and font when it is attached and is
 * refreshed through the manager's list of live labels. The dropdown turns an option's index into a
 * language code and hands it to the manager, which stores it and updates the labels. The table
 * file is written in SetUp but read later, when something first needs it, so a test may still set
 * preferences or the language before that.
 */
#include "LocalizationFixture.h"
#include "localization/FontManager.h"
#include "localization/LanguageSelection.h"
#include "localization/LocalizationModule.h"
#include "localization/LocalizedString.h"
#include "localization/VersionString.h"
#include "platform/scene/SceneLoader.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

using LM = LocalizationManager;

class Labels : public LocalizationTest {
protected:
    void SetUp() override {
        LocalizationTest::SetUp();
        UseTable(kNineLanguages);
    }
    // The fonts are filled in before the component is attached, so nothing that runs on attaching
    // sees it without them. The returned pointer does not own the component.
    FontManager* Fonts() {
        auto fm = std::make_unique<FontManager>();
        fm->defaultRegular = {Font::Load("DejaVuSans.ttf", nullptr), 0.5f};
        fm->defaultHeadline = {Font::Load("DejaVuSerif-Bold.ttf", nullptr), 3.0f};
        return static_cast<FontManager*>(
            scene().CreateObject("Fonts")->AttachComponent(std::move(fm)));
    }
    // The list starts with one stale entry, so a LanguageSelection that appended its names instead
    // of replacing the list would give ten options, not nine. The Dropdown is added first because
    // LanguageSelection fills it as soon as it is added.
    Dropdown* LanguageDropdown() {
        SceneObject* o = scene().CreateObject("Language");
        auto* d = o->AddComponent<Dropdown>();
        d->options = {{"stale", nullptr}};
        o->AddComponent<LanguageSelection>();
        return d;
    }
    static std::vector<std::string> Options(const Dropdown* d) {
        std::vector<std::string> out;
        for (const auto& o : d->options) {
            out.push_back(o.text);
        }
        return out;
    }
};

// Fonts() comes before the labels, which pick up their font and spacing when they are created; the
// headline flag chooses between the two defaults.
TEST_F(Labels, LabelShowsItsTextWithTheChosenFont) {
    Fonts();
    LM::SetLanguage("nl");
    SceneObject* regular = Label("undo");
    SceneObject* headline = Label("only_en", true);
    SceneObject* empty = Label("empty_default");
    EXPECT_EQ(TextOf(regular), "Ongedaan maken");
    EXPECT_EQ(TextOf(headline), "Only English"); // no Dutch cell: the default text
    EXPECT_EQ(TextOf(empty), "Alleen Nederlands");
    auto* r = regular->GetComponent<Text>();
    auto* h = headline->GetComponent<Text>();
    ASSERT_TRUE(r->font && h->font);
    EXPECT_EQ(r->font->name(), "DejaVuSans.ttf");
    EXPECT_FLOAT_EQ(r->characterSpacing, 0.5f);
    EXPECT_EQ(h->font->name(), "DejaVuSerif-Bold.ttf");
    EXPECT_FLOAT_EQ(h->characterSpacing, 3.0f);

    // The English cell of empty_default is blank and English is the default language, so there is
    // no other text to fall back on.
    LM::SetLanguage("en");
    EXPECT_EQ(TextOf(empty), "???");
}

TEST_F(Labels, LanguageChangeRefreshesEveryLiveLabelInOrder) {
    SceneObject* hidden = Label("undo");
    hidden->SetActive(false); // a page of the menu that is closed
    SceneObject* visible = Label("undo");
    SceneObject* doomed = Label("undo");
    EXPECT_EQ(LM::localizedStrings.size(), 3u);
    // The list is read again after a Step, so a destruction that waits for the end of the frame
    // has happened by then.
    Destroy(doomed);
    Step();

    LM::SetLanguage("pl");
    EXPECT_EQ(TextOf(hidden), "Cofnij");
    EXPECT_EQ(TextOf(visible), "Cofnij");
    EXPECT_EQ(LM::localizedStrings.size(), 2u);
    // Labels stay in the order they were created, and an inactive one keeps its place, so a closed
    // page already shows the new language when it opens.
    EXPECT_EQ(LM::localizedStrings[0].get(), hidden->GetComponent<LocalizedString>());
    EXPECT_EQ(LM::localizedStrings[1].get(), visible->GetComponent<LocalizedString>());
}

TEST_F(Labels, LabelWithoutTextIsReported) {
    LogCapture log;
    auto s = std::make_unique<LocalizedString>();
    s->key = "undo";
    scene().CreateObject("Bare")->AttachComponent(std::move(s));
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{"LocalizedString 'undo' has no Text on its object"}));
    LM::SetLanguage("de"); // and refreshing it does not fail
}

// No Fonts() here: a headline label must still get the bold face and the headline spacing from
// FontManager's own constants.
TEST_F(Labels, WithoutFontManagerTheDejaVuDefaultsAreUsed) {
    Text* t = Label("undo", true)->GetComponent<Text>();
    ASSERT_TRUE(t->font);
    EXPECT_EQ(t->font->name(), "DejaVuSans-Bold.ttf");
    EXPECT_FLOAT_EQ(t->characterSpacing, FontManager::kHeadlineSpacing);
}

TEST_F(Labels, FontsAreAuthoredByFileName) {
    // Makes the component names of this module known to the scene loader; the scene text below
    // refers to FontManager by name.
    RegisterLocalizationModule();
    LogCapture log;
    auto good = SceneLoader::FromText(engine(), R"({"objects": [{"name": "Fonts", "components": [
        {"type": "FontManager", "defaultHeadline": {"font": "DejaVuSerif.ttf",
         "characterSpacing": 7}}]}]})",
                                      "fonts.scene", "fonts");
    ASSERT_TRUE(good) << ::testing::PrintToString(log.Texts());
    auto* fm = good->FindObjectOfType<FontManager>(true);
    EXPECT_EQ(fm->defaultHeadline.font->name(), "DejaVuSerif.ttf");
    EXPECT_FLOAT_EQ(fm->defaultHeadline.characterSpacing, 7.0f);
    // The scene sets the headline font alone, so the regular one keeps its built-in value.
    EXPECT_EQ(fm->defaultRegular.font->name(), "DejaVuSans.ttf");

    auto bad = SceneLoader::FromText(engine(), R"({"objects": [{"name": "Fonts", "components": [
        {"type": "FontManager", "defaultRegular": {"font": "NoSuchFont.ttf"}}]}]})",
                                     "bad.scene", "bad");
    EXPECT_FALSE(bad);
    const auto errors = log.Texts(LogLevel::Error);
    ASSERT_FALSE(errors.empty());
    // The message has to lead an author to the mistake: scene file, object, component, field and
    // the name that was not found.
    for (const char* part :
         {"bad.scene", "Fonts", "FontManager", "defaultRegular.font", "NoSuchFont.ttf"}) {
        EXPECT_NE(errors[0].find(part), std::string::npos) << part << " in " << errors[0];
    }
}

TEST_F(Labels, DropdownListsEachLanguageUnderItsOwnName) {
    LM::SetLanguage("es");
    Dropdown* d = LanguageDropdown();
    EXPECT_EQ(Options(d),
              (std::vector<std::string>{"English", "Nederlands", "Français", "Deutsch", "Italiano",
                                        "Polski", "Português (Brasil)", "Español", "Türkçe"}));
    // Options follow the header's column order, so Spanish, the eighth language, is index 7. The
    // codes in languages use the same indices, which is how a picked option finds its code.
    EXPECT_EQ(d->value(), 7);
    EXPECT_EQ(d->GetComponent<LanguageSelection>()->languages, LM::GetLanguages());
}

// Nothing has read the table yet when the dropdown is made, and GetLanguages does not load it, so
// adding a LanguageSelection has to bring the load about.
TEST_F(Labels, DropdownCreatedFirstStillLoadsTheTable) {
    Dropdown* d = LanguageDropdown();
    EXPECT_EQ(d->options.size(), 9u);
    EXPECT_EQ(d->value(), 0); // the system language of the tests is English
}

TEST_F(Labels, PickingALanguageSwitchesLabelsAndIsRemembered) {
    SceneObject* label = Label("undo");
    Dropdown* d = LanguageDropdown();
    d->SetValue(3); // as a click on the fourth option does
    EXPECT_EQ(TextOf(label), "Rückgängig");
    EXPECT_EQ(Preferences::GetString("LANGUAGE"), "de");
    // Reset drops the language held in memory, so the next look-up gets German from the stored
    // preference.
    LM::Reset();
    EXPECT_EQ(LM::GetString("undo"), "Rückgängig");
}

TEST_F(Labels, UnknownCurrentLanguageChangesNothingUntilPicked) {
    Preferences::SetString("LANGUAGE", "xx");
    Dropdown* d = LanguageDropdown();
    auto* selection = d->GetComponent<LanguageSelection>();
    EXPECT_EQ(d->value(), 0); // the dropdown's own answer to "none"
    LogCapture log;
    // With nine languages the valid options are 0 to 8; these two lie just outside either end and
    // must leave the current language alone.
    selection->OnChange(-1);
    selection->OnChange(9);
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{"LanguageSelection: option -1 names no language",
                                        "LanguageSelection: option 9 names no language"}));
    EXPECT_EQ(LM::GetCurrentLanguage(), "xx");
    d->SetValue(1);
    EXPECT_EQ(LM::GetCurrentLanguage(), "nl");
}

// The expected text ends in a space. It is set when the component is added, so the Text has to be
// on the object before it.
TEST_F(Labels, VersionLabel) {
    SceneObject* o = scene().CreateObject("Version");
    auto* t = o->AddComponent<Text>();
    o->AddComponent<VersionString>();
    EXPECT_EQ(t->text, "Quillvane v" + Application::version() + " ");
    LM::SetLanguage("fr"); // not localised
    EXPECT_EQ(t->text, "Quillvane v" + Application::version() + " ");
}

} // namespace
} // namespace qv::test
