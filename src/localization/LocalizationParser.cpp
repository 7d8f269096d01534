#include "localization/LocalizationParser.h"

namespace qv {

namespace {

unsigned char Byte(std::string_view s, size_t i) {
    return static_cast<unsigned char>(s[i]);
}

size_t SkipWhiteSpace(std::string_view s, size_t i) {
    while (size_t n = LocalizationParser::WhiteSpaceAt(s, i)) {
        i += n;
    }
    return i;
}

} // namespace

size_t LocalizationParser::WhiteSpaceAt(std::string_view s, size_t i) {
    if (i >= s.size()) {
        return 0;
    }
    const unsigned char c = Byte(s, i);
    if (c == ' ' || (c >= '\t' && c <= '\r')) {
        return 1;
    }
    const size_t left = s.size() - i;
    if (c == 0xC2 && left >= 2) {
        const unsigned char c1 = Byte(s, i + 1);
        return (c1 == 0x85 || c1 == 0xA0) ? 2 : 0; // NEL, no-break space
    }
    if (left < 3) {
        return 0;
    }
    const unsigned char c1 = Byte(s, i + 1);
    const unsigned char c2 = Byte(s, i + 2);
    if (c == 0xE1) {
        return (c1 == 0x9A && c2 == 0x80) ? 3 : 0; // ogham space mark
    }
    if (c == 0xE2 && c1 == 0x80) {
        // en quad .. hair space, line and paragraph separators, narrow no-break space
        return ((c2 >= 0x80 && c2 <= 0x8A) || c2 == 0xA8 || c2 == 0xA9 || c2 == 0xAF) ? 3 : 0;
    }
    if (c == 0xE2 && c1 == 0x81) {
        return c2 == 0x9F ? 3 : 0; // medium mathematical space
    }
    if (c == 0xE3) {
        return (c1 == 0x80 && c2 == 0x80) ? 3 : 0; // ideographic space
    }
    return 0;
}

std::string_view LocalizationParser::Trim(std::string_view s) {
    size_t begin = SkipWhiteSpace(s, 0);
    // Trailing white space: scan forward so multi-byte characters are recognised whole.
    size_t end = begin;
    for (size_t i = begin; i < s.size();) {
        if (size_t n = WhiteSpaceAt(s, i)) {
            i += n;
        } else {
            ++i;
            end = i;
        }
    }
    return s.substr(begin, end - begin);
}

std::vector<std::string_view> LocalizationParser::SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t lf = text.find('\n', start);
        if (lf == std::string_view::npos) {
            lf = text.size();
        }
        if (lf > start) {
            lines.push_back(text.substr(start, lf - start));
        }
        start = lf + 1;
    }
    return lines;
}

std::vector<std::string> LocalizationParser::ParseHeader(std::string_view line) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        const size_t comma = line.find(',', start);
        const size_t end = comma == std::string_view::npos ? line.size() : comma;
        pieces.emplace_back(Trim(line.substr(start, end - start)));
        if (comma == std::string_view::npos) {
            return pieces;
        }
        start = comma + 1;
    }
}

std::string LocalizationParser::RewriteDoubledQuotes(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            out += '\'';
            ++i;
        } else {
            out += line[i];
        }
    }
    return out;
}

// At any position at most one of the two field forms can apply (a quoted field needs a quote
// after its leading white space, which an unquoted one may not contain), and each form has a
// single extent, so one left-to-right pass accepts exactly the valid records.
bool LocalizationParser::ParseRecord(std::string_view line, std::vector<std::string>& fields) {
    fields.clear();
    size_t pos = 0;
    while (true) {
        const size_t start = SkipWhiteSpace(line, pos);
        size_t end;
        if (start < line.size() && line[start] == '"') {
            const size_t close = line.find('"', start + 1);
            if (close == std::string_view::npos) {
                return false;
            }
            fields.emplace_back(line.substr(start + 1, close - start - 1));
            end = SkipWhiteSpace(line, close + 1);
        } else {
            end = line.find_first_of(",\"", start);
            if (end == std::string_view::npos) {
                end = line.size();
            } else if (line[end] == '"') {
                return false;
            }
            fields.emplace_back(line.substr(start, end - start));
        }
        if (end == line.size()) {
            return true;
        }
        if (line[end] != ',') {
            return false;
        }
        pos = end + 1;
    }
}

} // namespace qv
