/*
 * Keeps a table of texts by language and key, and tells labels to refresh when the language
 * changes. Init runs once, on the first lookup or language change, and reads the resource line by
 * line: the header names the languages, and each further line gives one key and its texts. The
 * first language column is the default; it holds every accepted key, which makes it both the
 * fallback for lookups and the test for duplicates. Lookups always return some text, at worst
 * kMissingText.
 */
#include "localization/LocalizationManager.h"

#include "localization/LocalizationParser.h"
#include "localization/LocalizedString.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/scene/Assets.h"
#include "platform/storage/Preferences.h"

#include <algorithm>
#include <cctype>

namespace qv {

void LocalizationManager::Init() {
    if (init) {
        return;
    }
    // Set before loading, so a failed load is not tried and reported again on every lookup.
    init = true;
    LoadLocalizations();
    if (Preferences::HasKey(kLanguagePreference)) {
        // The table must be loaded by now, since loading sets defaultLanguage. A stored language
        // the table lacks is kept as it is; lookups then fall back to the default.
        currentLanguage = Preferences::GetString(kLanguagePreference, defaultLanguage);
    } else {
        currentLanguage = SystemLanguage();
    }
}

// Clears only what came from the resource; the current language, the registered labels and the
// reported keys stay.
void LocalizationManager::ClearTable() {
    dict.clear();
    defaultLanguage.clear();
    languages_.clear();
    columns_.clear();
}

void LocalizationManager::LoadLocalizations() {
    Log::Info("loading localization");
    // Cleared before reading, so a failed read leaves an empty table, not the old texts.
    ClearTable();
    const FileRead r = Assets::Read(kResourceFile);
    if (!r.ok()) {
        // Which file, on a second line of the same message.
        const std::string path = Assets::Path(kResourceFile);
        Log::Error("resource not found!\n(" +
                   (r.missing() ? "looked for '" + path + "'" : "'" + path + "' " + r.error) + ")");
        return;
    }
    LoadLocalizationsFromText(r.text, kResourceName);
}

void LocalizationManager::LoadLocalizationsFromText(std::string_view text,
                                                    const std::string& resourceName) {
    ClearTable();
    Log::Info("reading localization from resource " + resourceName);
    const auto lines = LocalizationParser::SplitLines(text);
    const size_t records = lines.empty() ? 0 : lines.size() - 1;
    Log::Info("reading " + std::to_string(records) + " keys");
    if (lines.empty()) {
        Log::Error("localization resource is empty.");
        return;
    }

    const auto header = LocalizationParser::ParseHeader(lines[0]);
    // Column 0 holds the keys, so at least one more is needed.
    if (header.size() < 2) {
        Log::Error("header of localization resource names no language.");
        return;
    }
    defaultLanguage = header[1];
    // Maps a column number to its language, with an empty entry for a column to ignore. A header
    // of key, en, de, en gives "", "en", "de", "", and the texts of column 3 are dropped.
    columns_.assign(header.size(), "");
    for (size_t j = 1; j < header.size(); ++j) {
        const std::string& code = header[j];
        if (dict.count(code)) {
            // A repeated column would silently mix two translations under one code.
            Log::Error("language '" + code + "' appears twice in the header of localization " +
                       "resource. ignoring column " + std::to_string(j) + ".");
            continue;
        }
        // Creates an empty entry, so the language counts as present even if no line has a text for
        // it.
        dict[code];
        languages_.push_back(code);
        columns_[j] = code;
    }

    for (size_t i = 1; i < lines.size(); ++i) {
        ReadRecord(lines[i], static_cast<int>(i), header.size());
    }
}

void LocalizationManager::ReadRecord(std::string_view line, int lineNumber, size_t columns) {
    // With CRLF line ends the CR belongs to the line end, not to the last text.
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    std::vector<std::string> fields;
    if (!LocalizationParser::ParseRecord(LocalizationParser::RewriteDoubledQuotes(line), fields)) {
        Log::Error("line " + std::to_string(lineNumber) +
                   " in localization resource is invalid: '" + std::string(line) + "'");
        return;
    }
    const std::string& key = fields[0];
    // Lines without a key are skipped silently.
    if (key.empty()) {
        return;
    }
    auto& defaults = dict[defaultLanguage];
    // The first line with a key wins; all texts of a later one are dropped, translations included.
    if (defaults.count(key)) {
        Log::Error("skipping duplicate key '" + key + "' in localization resource at line " +
                   std::to_string(lineNumber));
        return;
    }
    if (fields.size() == 1) {
        // Storing the placeholder keeps the key known, so a lookup does not warn about it.
        defaults[key] = kMissingText;
        return;
    }
    if (fields.size() > columns) {
        Log::Error("line " + std::to_string(lineNumber) +
                   " in localization resource contains too many columns. ignoring the last.");
        // Drops all the extra fields, which keeps columns_[j] below in range.
        fields.resize(columns);
    }
    for (size_t j = 1; j < fields.size(); ++j) {
        const std::string& text = fields[j];
        // An empty default text becomes the placeholder, while an empty translation is left out,
        // so that a lookup in that language falls through to the default text.
        if (j == 1) {
            defaults[key] = text.empty() ? kMissingText : text;
        } else if (!text.empty() && !columns_[j].empty()) {
            dict[columns_[j]][key] = text;
        }
    }
}

void LocalizationManager::RegisterString(LocalizedString* s) {
    localizedStrings.emplace_back(s);
}

void LocalizationManager::SetLanguage(const std::string& lang) {
    Init();
    if (!dict.count(lang)) {
        Log::Error("Tried to set language to '" + lang +
                   "', which is not present in localization resource.");
        return;
    }
    // Must be set before the labels refresh, because GetString reads it.
    currentLanguage = lang;
    Preferences::SetString(kLanguagePreference, lang);
    std::erase_if(localizedStrings, [](const Handle<LocalizedString>& h) { return !h; });
    // A refresh may create or destroy labels; walk a copy.
    const auto labels = localizedStrings;
    for (const auto& label : labels) {
        // Tested again for each label, since an earlier refresh may have destroyed it.
        if (label) {
            label->TriggerUpdate();
        }
    }
}

std::string LocalizationManager::GetString(const std::string& key) {
    Init();
    return GetStringInLanguage(key, currentLanguage);
}

std::string LocalizationManager::GetStringInLanguage(const std::string& key,
                                                     const std::string& lang) {
    Init();
    if (auto l = dict.find(lang); l != dict.end()) {
        if (auto t = l->second.find(key); t != l->second.end()) {
            return t->second;
        }
    }
    // Reached when the language is unknown or has no text for this key.
    if (auto l = dict.find(defaultLanguage); l != dict.end()) {
        if (auto t = l->second.find(key); t != l->second.end()) {
            return t->second;
        }
    }
    // Tooltips look up every frame: say it once per key.
    if (reportedMissing_.insert(key).second) {
        Log::Warning("localization key '" + key + "' not found");
    }
    return kMissingText;
}

// Cuts the locale at the first hyphen or underscore and lowers the rest: "pt_BR" becomes "pt" and
// gives "pt (br)". A locale without a separator is used whole.
std::string LocalizationManager::LanguageOfLocale(const std::string& locale) {
    std::string language = locale.substr(0, locale.find_first_of("-_"));
    std::transform(language.begin(), language.end(), language.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static const std::map<std::string, std::string> kCodes = {
        {"nl", "nl"}, {"fr", "fr"},      {"de", "de"}, {"it", "it"},
        {"pl", "pl"}, {"pt", "pt (br)"}, {"es", "es"}, {"tr", "tr"},
    };
    auto it = kCodes.find(language);
    // Any other language, and an empty locale, gives English.
    return it == kCodes.end() ? "en" : it->second;
}

std::string LocalizationManager::SystemLanguage() {
    const auto locales = Device::preferredLocales();
    // Only the first preferred locale counts; later ones are not tried, even if the first has no
    // translation.
    return LanguageOfLocale(locales.empty() ? std::string() : locales.front());
}

void LocalizationManager::Reset() {
    ClearTable();
    currentLanguage.clear();
    // Makes the next lookup load the table and choose the language again.
    init = false;
    localizedStrings.clear();
    reportedMissing_.clear();
}

} // namespace qv
