#pragma once
// Reads the lines of the translation table: splitting into lines, the header, the rewrite of
// doubled quotes and the record grammar. Pure text functions, so the loader, the tests and the
// fuzzer share them.
//
// A record is fields separated by commas. A field is either unquoted (white space before it is
// dropped, everything up to the next comma kept, trailing white space included; no double
// quote allowed) or quoted (optional white space, "text with, commas", optional white space;
// only the text between the quotes is kept). White space is what the table's tooling counts as
// such: ASCII white space and the Unicode space and separator characters, in UTF-8.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class LocalizationParser {
public:
    // Lines separated by LF, with empty lines removed (a line holding only a CR stays).
    static std::vector<std::string_view> SplitLines(std::string_view text);
    // The header cut at every comma, each piece trimmed of white space.
    static std::vector<std::string> ParseHeader(std::string_view line);
    // Each pair of consecutive double quotes, left to right, becomes one apostrophe.
    static std::string RewriteDoubledQuotes(std::string_view line);
    // Splits a (rewritten) record into its fields; false when the line is not a valid record.
    static bool ParseRecord(std::string_view line, std::vector<std::string>& fields);

    // Byte length of the white-space character at s[i], 0 when there is none.
    static size_t WhiteSpaceAt(std::string_view s, size_t i);
    static std::string_view Trim(std::string_view s);
};

} // namespace qv
