/*
 * Checks how the localization parser cuts a table into lines, a header into trimmed pieces and a
 * record into fields. Record inputs pass through RewriteDoubledQuotes and then ParseRecord, in
 * that order, because what a quote means to the grammar depends on the rewrite. Line and header
 * splitting are tested by direct calls, with no rewrite before them.
 */
#include "localization/LocalizationParser.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace qv {
namespace {

using Fields = std::vector<std::string>;

struct RecordCase {
    const char* name;
    std::string line;             // as read, before the doubled-quote rewrite
    std::optional<Fields> fields; // nullopt: the record is invalid
};

// GoogleTest prints a parameter through this operator, so a failing case shows up by its name.
std::ostream& operator<<(std::ostream& os, const RecordCase& c) {
    return os << c.name;
}

class RecordGrammar : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordGrammar, YieldsTheFieldsInOrder) {
    const RecordCase& c = GetParam();
    Fields fields;
    const bool ok =
        LocalizationParser::ParseRecord(LocalizationParser::RewriteDoubledQuotes(c.line), fields);
    // Stops the test on a mismatch, so the dereference of c.fields below can't meet an empty
    // optional.
    ASSERT_EQ(ok, c.fields.has_value()) << c.line;
    if (ok) {
        EXPECT_EQ(fields, *c.fields);
    }
}

// Pairs of quotes are replaced from the left: k,"x""" becomes k,"x'" and yields x', while k,"""a"
// becomes k,'"a", an unquoted field with quotes in it, and is invalid. The lambda makes the name
// part of the test name, so each must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Lines, RecordGrammar,
    ::testing::Values(
        RecordCase{"KeyOnly", "undo", Fields{"undo"}},
        RecordCase{"PlainFields", "undo,Undo,Ongedaan", Fields{"undo", "Undo", "Ongedaan"}},
        RecordCase{"QuotedCommas", "k,\"Hello, world\",x", Fields{"k", "Hello, world", "x"}},
        RecordCase{"DoubledQuotesBecomeApostrophes", "k,\"say \"\"hi\"\" now\"",
                   Fields{"k", "say 'hi' now"}},
        RecordCase{"EmptyQuotedFieldIsOneApostrophe", "k,\"\",x", Fields{"k", "'", "x"}},
        RecordCase{"TripleQuoteRewritesLeftToRight", "k,\"x\"\"\"", Fields{"k", "x'"}},
        RecordCase{"EscapedQuoteOpeningAFieldIsInvalid", "k,\"\"\"a\"", std::nullopt},
        RecordCase{"UnquotedDropsLeadingKeepsTrailing", "  k  ,  a b  ", Fields{"k  ", "a b  "}},
        RecordCase{"QuotedDropsSurroundingWhiteSpace", "k, \t\"a\" \t,b", Fields{"k", "a", "b"}},
        RecordCase{"QuotedKeepsInnerWhiteSpace", "k,\"  a  \"", Fields{"k", "  a  "}},
        RecordCase{"EmptyFieldsKept", "k,,b,", Fields{"k", "", "b", ""}},
        RecordCase{"LeadingComma", ",a", Fields{"", "a"}},
        RecordCase{"WhiteSpaceOnly", " \t", Fields{""}}, RecordCase{"LoneCr", "\r", Fields{""}},
        RecordCase{"CrKeptInUnquotedLastField", "k,a\r", Fields{"k", "a\r"}},
        RecordCase{"CrAfterEmptyLastField", "k,\r", Fields{"k", ""}},
        RecordCase{"CrAfterQuotedLastField", "k,\"a\"\r", Fields{"k", "a"}},
        RecordCase{"NoBreakSpaceIsWhiteSpace", "k,\xC2\xA0\"a\"", Fields{"k", "a"}},
        RecordCase{"Utf8TextUntouched", "k,Ça va ? Größe, Ünlü",
                   Fields{"k", "Ça va ? Größe", "Ünlü"}},
        RecordCase{"QuoteInsideUnquotedField", "k,ab\"c", std::nullopt},
        RecordCase{"QuoteAtEndOfUnquotedField", "k,abc\"", std::nullopt},
        RecordCase{"TextAfterClosingQuote", "k,\"a\"b", std::nullopt},
        RecordCase{"UnterminatedQuote", "k,\"abc", std::nullopt},
        RecordCase{"UnterminatedQuoteWithComma", "k,\"a,b", std::nullopt},
        RecordCase{"QuotedKeyWithText", "\"k,1\",v", Fields{"k,1", "v"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(LocalizationParser, SplitLinesDropsOnlyEmptyLines) {
    // The line holding just a carriage return stays, since it isn't empty; ParseRecord then reads
    // it as one empty field, as the LoneCr case shows.
    const auto lines = LocalizationParser::SplitLines("h\n\nA\n\r\n\n\nB\n");
    EXPECT_EQ(lines, (std::vector<std::string_view>{"h", "A", "\r", "B"}));
    EXPECT_TRUE(LocalizationParser::SplitLines("").empty());
    EXPECT_TRUE(LocalizationParser::SplitLines("\n\n").empty());
}

TEST(LocalizationParser, HeaderPiecesAreTrimmedWithoutQuoting) {
    // Unlike an unquoted record field, a header piece loses white space at both ends, the final
    // carriage return included, and its quotes stay as text.
    EXPECT_EQ(LocalizationParser::ParseHeader(" key , en,pt (br) ,\"tr\"\r"),
              (Fields{"key", "en", "pt (br)", "\"tr\""}));
    EXPECT_EQ(LocalizationParser::ParseHeader("key,en,"), (Fields{"key", "en", ""}));
    // The literal is split because the e of "en" is a hex digit and would otherwise join the
    // escape before it.
    EXPECT_EQ(LocalizationParser::ParseHeader("\xE3\x80\x80"
                                              "en\xC2\xA0"),
              (Fields{"en"}));
}

} // namespace
} // namespace qv
