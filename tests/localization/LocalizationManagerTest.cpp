/*
 * Covers the translation table from its CSV text to the string a caller gets. The TableLoading
 * tests hand text straight to the parser and inspect the resulting dictionary and log; the others
 * write a table file and let the first look-up load it. The language in use comes from the stored
 * preference if there is one, otherwise from the system's locale, and a text missing in that
 * language is taken from the default one, the first in the header. The manager's state is static,
 * so the fixture resets it before and after each test.
 */
#include "localization/LocalizationManager.h"
#include "LocalizationFixture.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

using LM = LocalizationManager;

class TableLoading : public LocalizationTest {
protected:
    // Loads csv and returns the error lines it logged.
    std::vector<std::string> Load(const std::string& csv) {
        // The capture lives for this one load, so a test that loads several tables gets the errors
        // of each separately.
        LogCapture log;
        LM::LoadLocalizationsFromText(csv, "localization");
        return log.Texts(LogLevel::Error);
    }
    // Reads the dictionary directly, since GetString would hide an absent cell behind the default
    // language's text.
    static std::string Text(const std::string& lang, const std::string& key) {
        auto l = LM::dict.find(lang);
        if (l == LM::dict.end()) {
            return "<no language>";
        }
        auto t = l->second.find(key);
        return t == l->second.end() ? "<absent>" : t->second;
    }
};

TEST_F(TableLoading, HeaderGivesLanguagesInOrderAndTheDefault) {
    LogCapture log;
    // The first header cell is not a language, whatever it says. Spaces around a code are dropped
    // but the one inside "pt (br)" stays, and the header is not counted among the keys.
    LM::LoadLocalizationsFromText("Keys , en ,fr,  pt (br)\r\nhello,Hello,Bonjour,Olá\r\n",
                                  "localization");
    EXPECT_EQ(log.Texts(LogLevel::Info),
              (std::vector<std::string>{"reading localization from resource localization",
                                        "reading 1 keys"}));
    EXPECT_EQ(LM::defaultLanguage, "en");
    EXPECT_EQ(LM::GetLanguages(), (std::vector<std::string>{"en", "fr", "pt (br)"}));
    // The CR of a CRLF line end is not part of the last text.
    EXPECT_EQ(Text("pt (br)", "hello"), "Olá");
}

TEST_F(TableLoading, EmptyAndMissingCellsFallBack) {
    EXPECT_TRUE(Load("key,en,nl\n"
                     "keyonly\n"
                     "nodefault,,Alleen NL\n"
                     "nosecond,Only EN,\n"
                     "keycomma,\n")
                    .empty());
    EXPECT_EQ(Text("en", "keyonly"), "???");
    EXPECT_EQ(Text("nl", "keyonly"), "<absent>");
    EXPECT_EQ(Text("en", "nodefault"), "???");
    EXPECT_EQ(Text("nl", "nodefault"), "Alleen NL");
    EXPECT_EQ(Text("nl", "nosecond"), "<absent>");
    EXPECT_EQ(Text("en", "keycomma"), "???");

    // With init set by hand, GetString uses this table instead of loading the resource over it.
    LM::init = true; // the table above is the one in use
    LM::currentLanguage = "nl";
    EXPECT_EQ(LM::GetString("keyonly"), "???");
    EXPECT_EQ(LM::GetString("nodefault"), "Alleen NL");
    EXPECT_EQ(LM::GetString("nosecond"), "Only EN");
    EXPECT_EQ(LM::GetStringInLanguage("nodefault", "en"), "???");
    EXPECT_EQ(LM::GetStringInLanguage("nosecond", "xx"), "Only EN");
}

TEST_F(TableLoading, LineNumbersSkipEmptyLinesButCountCrLines) {
    const auto errors = Load("key,en\n"
                             "\n"
                             "a,A\n"       // line 1
                             "\r\n"        // line 2: CR only, skipped silently
                             "\n\n"        // not counted
                             "b\"x,B\n"    // line 3
                             "   \n"       // line 4: white space only
                             "c,\"C\n"     // line 5
                             "a,again\n"); // line 6
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "line 3 in localization resource is invalid: 'b\"x,B'",
                          "line 5 in localization resource is invalid: 'c,\"C'",
                          "skipping duplicate key 'a' in localization resource at line 6",
                      }));
    EXPECT_EQ(Text("en", "a"), "A");
    // The two invalid rows and the white space row left no entry behind.
    EXPECT_EQ(LM::dict.at("en").size(), 1u);
}

// The row is quoted in the message with its doubled quotes intact, so it can be found in the file
// as written.
TEST_F(TableLoading, InvalidLineIsReportedAsReadBeforeTheRewrite) {
    EXPECT_EQ(Load("key,en\nk,say \"\"hi\"\" x\"\n"),
              (std::vector<std::string>{
                  "line 1 in localization resource is invalid: 'k,say \"\"hi\"\" x\"'"}));
}

// Two languages leave room for A and B. C and D are both dropped, with one error for the row, and
// the row itself is kept.
TEST_F(TableLoading, SurplusColumnsAreIgnored) {
    EXPECT_EQ(Load("key,en,nl\nk,A,B,C,D\n"),
              (std::vector<std::string>{"line 1 in localization resource contains too many "
                                        "columns. ignoring the last."}));
    EXPECT_EQ(Text("en", "k"), "A");
    EXPECT_EQ(Text("nl", "k"), "B");
}

// The later row is dropped as a whole, in each language, so texts of two rows never mix under one
// key.
TEST_F(TableLoading, DuplicateKeyKeepsTheFirstText) {
    EXPECT_EQ(Load("key,en,nl\nk,First,Eerste\nk,Second,Tweede\n"),
              (std::vector<std::string>{
                  "skipping duplicate key 'k' in localization resource at line 2"}));
    EXPECT_EQ(Text("en", "k"), "First");
    EXPECT_EQ(Text("nl", "k"), "Eerste");
}

// Spaces before a key are dropped but those after it are part of it, so a look-up of "padded"
// without them would miss. Quotes around a key are removed.
TEST_F(TableLoading, KeysAreTakenAsWritten) {
    EXPECT_TRUE(Load("key,en\n  padded  ,P\n\"quoted key\",Q\n").empty());
    EXPECT_EQ(Text("en", "padded  "), "P");
    EXPECT_EQ(Text("en", "quoted key"), "Q");
}

TEST_F(TableLoading, DegenerateFilesLoadWhatTheyCan) {
    EXPECT_EQ(Load(""), (std::vector<std::string>{"localization resource is empty."}));
    EXPECT_TRUE(LM::dict.empty());
    // Blank lines are discarded before the header is looked for, so a file of nothing else counts
    // as empty.
    EXPECT_EQ(Load("\n\n"), (std::vector<std::string>{"localization resource is empty."}));

    EXPECT_EQ(Load("key\nk,K\n"),
              (std::vector<std::string>{"header of localization resource names no language."}));
    EXPECT_TRUE(LM::dict.empty());
    EXPECT_TRUE(LM::GetLanguages().empty());

    // Columns are numbered from 0 at the key, so the second en is column 3. Its cell C is ignored
    // and A stays.
    EXPECT_EQ(Load("key,en,nl,en\nk,A,B,C\n"),
              (std::vector<std::string>{"language 'en' appears twice in the header of "
                                        "localization resource. ignoring column 3."}));
    EXPECT_EQ(LM::GetLanguages(), (std::vector<std::string>{"en", "nl"}));
    EXPECT_EQ(Text("en", "k"), "A");
}

// There is no Reset between the two loads: en and nl must be gone after the second, not merged
// with fr.
TEST_F(TableLoading, ReloadReplacesTheTable) {
    Load("key,en,nl\nk,A,B\n");
    Load("key,fr\nj,J\n");
    EXPECT_EQ(LM::GetLanguages(), (std::vector<std::string>{"fr"}));
    EXPECT_EQ(LM::dict.size(), 1u);
    EXPECT_EQ(Text("fr", "j"), "J");
}

TEST_F(LocalizationTest, MissingResourceLeavesAnEmptyTable) {
    Assets::SetRoot(assets_.path()); // holds no table
    LogCapture log;
    EXPECT_EQ(LM::GetString("undo"), "???");
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"loading localization",
                                                     "resource not found!\n(looked for '" +
                                                         assets_.path() + "/localization.csv')",
                                                     "localization key 'undo' not found"}));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(LM::dict.empty());
}

// The second look-up gives the same answer silently, so a text asked for again and again does not
// fill the log.
TEST_F(LocalizationTest, MissingKeyIsReportedOnce) {
    UseTable("key,en\na,A\n");
    LogCapture log;
    EXPECT_EQ(LM::GetString("nope"), "???");
    EXPECT_EQ(LM::GetString("nope"), "???");
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              (std::vector<std::string>{"localization key 'nope' not found"}));
}

TEST_F(LocalizationTest, InitLoadsOnceOnFirstLookUp) {
    UseTable("key,en,nl\nk,A,B\n");
    EXPECT_TRUE(LM::GetLanguages().empty()); // does not load
    LogCapture log;
    EXPECT_EQ(LM::GetString("k"), "A");
    // The file on disk changes here, but look-ups go on using the table in memory. The log below
    // shows a single load for both look-ups and SetLanguage.
    UseTable("key,en,nl\nk,Changed,B\n");
    EXPECT_EQ(LM::GetStringInLanguage("k", "en"), "A");
    LM::SetLanguage("nl");
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"loading localization",
                                                     "reading localization from resource "
                                                     "localization",
                                                     "reading 1 keys"}));
}

struct LocaleCase {
    const char* locale;
    const char* code;
};

class SystemLanguage : public LocalizationTest, public ::testing::WithParamInterface<LocaleCase> {};

TEST_P(SystemLanguage, ChoosesTheTableCode) {
    UseTable(kNineLanguages);
    SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, GetParam().locale);
    LM::Init();
    EXPECT_EQ(LM::GetCurrentLanguage(), GetParam().code);
    // A language taken from the system is not stored, so a player who never picks one keeps
    // following the system on later runs.
    EXPECT_FALSE(Preferences::HasKey("LANGUAGE"));
}

// The region does not matter: es_MX gives es, and both kinds of Portuguese give the table's one
// code for it. The first locale of a list decides alone, so "ja_JP,de" gives the default en even
// though the table has German.
INSTANTIATE_TEST_SUITE_P(Locales, SystemLanguage,
                         ::testing::Values(LocaleCase{"nl_NL", "nl"}, LocaleCase{"fr_CA", "fr"},
                                           LocaleCase{"de", "de"}, LocaleCase{"it_IT", "it"},
                                           LocaleCase{"pl_PL", "pl"},
                                           LocaleCase{"pt_PT", "pt (br)"},
                                           LocaleCase{"pt_BR", "pt (br)"},
                                           LocaleCase{"es_MX,de", "es"}, LocaleCase{"tr_TR", "tr"},
                                           LocaleCase{"en_GB", "en"}, LocaleCase{"ja_JP,de", "en"},
                                           LocaleCase{"", "en"}));

// No fixture is needed, as the mapping does not consult the table. The language part has to match
// whole: "ptx" begins with pt but is not taken for it.
TEST(LanguageOfLocale, AcceptsDashesAndCase) {
    EXPECT_EQ(LocalizationManager::LanguageOfLocale("DE-at"), "de");
    EXPECT_EQ(LocalizationManager::LanguageOfLocale("pt"), "pt (br)");
    EXPECT_EQ(LocalizationManager::LanguageOfLocale("ptx"), "en");
}

TEST_F(LocalizationTest, StoredLanguageWinsOverTheSystem) {
    UseTable(kNineLanguages);
    SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, "de_DE");
    Preferences::SetString("LANGUAGE", "fr");
    EXPECT_EQ(LM::GetString("undo"), "Annuler");
    EXPECT_EQ(LM::GetCurrentLanguage(), "fr");
}

// A stored code is used as it is. With no column for xx, the look-up gives the default language's
// text, and the code stays as the current language.
TEST_F(LocalizationTest, StoredLanguageMissingFromTableFallsBackToDefault) {
    UseTable(kNineLanguages);
    Preferences::SetString("LANGUAGE", "xx");
    EXPECT_EQ(LM::GetString("undo"), "Undo");
    EXPECT_EQ(LM::GetCurrentLanguage(), "xx"); // not checked against the table
}

TEST_F(LocalizationTest, SetLanguageStoresAndSwitches) {
    UseTable(kNineLanguages);
    // This is the first call that needs the table, so SetLanguage has to load it before it can
    // check the code.
    LM::SetLanguage("tr");
    EXPECT_EQ(LM::GetString("undo"), "Geri al");
    EXPECT_EQ(Preferences::GetString("LANGUAGE"), "tr");
    // The next run starts in the stored language.
    LM::Reset();
    EXPECT_EQ(LM::GetString("undo"), "Geri al");
}

TEST_F(LocalizationTest, SetLanguageWithUnknownCodeChangesNothing) {
    UseTable(kNineLanguages);
    LM::SetLanguage("de");
    SceneObject* label = Label("undo");
    LogCapture log;
    // Codes must match the header exactly: "EN" differs in case, and "pt" is just the start of "pt
    // (br)". A refused code leaves the current language, the stored preference and the labels as
    // they were.
    for (const char* code : {"xx", "EN", "pt", ""}) {
        LM::SetLanguage(code);
    }
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{
                  "Tried to set language to 'xx', which is not present in localization resource.",
                  "Tried to set language to 'EN', which is not present in localization resource.",
                  "Tried to set language to 'pt', which is not present in localization resource.",
                  "Tried to set language to '', which is not present in localization resource."}));
    EXPECT_EQ(LM::GetCurrentLanguage(), "de");
    EXPECT_EQ(Preferences::GetString("LANGUAGE"), "de");
    EXPECT_EQ(TextOf(label), "Rückgängig");
}

} // namespace
} // namespace qv::test
