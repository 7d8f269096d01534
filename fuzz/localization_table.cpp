// Fuzzes the translation table loader with arbitrary resource texts, and checks the record
// parser against the record grammar written as a regular expression (acceptance only: the
// expression cannot hand back repeated captures, which is why the parser exists).
#include "localization/LocalizationManager.h"
#include "localization/LocalizationParser.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

namespace {

bool RegexAccepts(const std::string& line) {
    static const std::regex record(
        R"re(^(((\s*([^",]*)\s*)|(\s*"([^"]*)"\s*)),)*((\s*([^",]*)\s*)|(\s*"([^"]*)"\s*))$)re");
    return std::regex_match(line, record);
}

// std::regex knows only ASCII white space, and recurses per character; compare on short
// ASCII lines without line breaks (the loader never hands a record an LF).
bool Comparable(const std::string& s) {
    return s.size() <= 48 && std::all_of(s.begin(), s.end(), [](char c) {
               return static_cast<unsigned char>(c) < 0x80 && c != '\n' && c != '\0';
           });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qv::Log::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    qv::LocalizationManager::Reset();
    qv::LocalizationManager::LoadLocalizationsFromText(text, "localization");
    qv::LocalizationManager::init = true;
    for (const std::string& lang : qv::LocalizationManager::GetLanguages()) {
        (void)qv::LocalizationManager::GetStringInLanguage("language_name", lang);
    }

    const std::string line = qv::LocalizationParser::RewriteDoubledQuotes(text);
    std::vector<std::string> fields;
    const bool accepted = qv::LocalizationParser::ParseRecord(line, fields);
    if (Comparable(line) && accepted != RegexAccepts(line)) {
        __builtin_trap();
    }
    if (accepted && fields.empty()) {
        __builtin_trap(); // a record has at least its key
    }
    return 0;
}
