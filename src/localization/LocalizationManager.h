#pragma once
// The translation table: loaded once per run from the resource "localization", the language
// in use (the stored choice, else the system language), look-ups with a fallback to the
// default language, and switching the language at run time, which refreshes every label.
#include "platform/core/Handle.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class LocalizedString;

class LocalizationManager {
public:
    LocalizationManager() = default; // everything is static; never instantiated

    static constexpr const char* kResourceName = "localization";
    static constexpr const char* kResourceFile = "localization.csv";
    static constexpr const char* kLanguagePreference = "LANGUAGE";
    // Shown for a key whose default text is empty.
    static constexpr const char* kMissingText = "???";

    // Language code -> key -> text. Every accepted key has a text in the default language;
    // the other languages hold only their non-empty cells.
    static inline std::map<std::string, std::map<std::string, std::string>> dict;
    static inline std::string defaultLanguage;
    static inline std::string currentLanguage;
    static inline bool init = false;
    // Every label registered since start; destroyed ones are pruned at each language change.
    static inline std::vector<Handle<LocalizedString>> localizedStrings;

    // Loads the table and chooses the language, once.
    static void Init();
    // (Re)builds the table from the resource.
    static void LoadLocalizations();
    // (Re)builds the table from a text already read; resourceName is used in the log.
    static void LoadLocalizationsFromText(std::string_view text, const std::string& resourceName);
    static void RegisterString(LocalizedString* s);
    static void SetLanguage(const std::string& lang);
    static std::string GetString(const std::string& key);
    static std::string GetStringInLanguage(const std::string& key, const std::string& lang);
    // Language codes in header order; does not load the table.
    static std::vector<std::string> GetLanguages() { return languages_; }
    static std::string GetCurrentLanguage() { return currentLanguage; }

    // The table's code for a system locale ("de-DE" -> "de"); "en" for unsupported languages.
    static std::string LanguageOfLocale(const std::string& locale);
    // The table's code for the device's system language.
    static std::string SystemLanguage();

    // Forgets the table, the language and the labels (the one reset point).
    static void Reset();

private:
    static void ClearTable();
    static void ReadRecord(std::string_view line, int lineNumber, size_t columns);

    static inline std::vector<std::string> languages_;
    static inline std::vector<std::string> columns_; // language of each text column; "" unused
    static inline std::set<std::string> reportedMissing_;
};

} // namespace qv
