/* Tests of char_length, the stepping of text by characters: strict UTF-8
 * sequences are one character, every other byte one Windows-1252 character. */
#include "platform/api/win16.h"
#include "tests/platform_kernel/support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct char_row {
    std::string bytes;  /* the bytes available (all of them are passed as n) */
    BOOL more_follows;  /* whether more input may follow these bytes */
    int expected;       /* the length of the first character, 0 for "keep and wait" */
};

void PrintTo(const char_row &row, std::ostream *os)
{
    *os << printable(row.bytes) << (row.more_follows ? " more" : " last") << " -> " << row.expected;
}

class CharLength : public ::testing::TestWithParam<char_row> {};

TEST_P(CharLength, MeasuresFirstCharacter)
{
    const char_row &row = GetParam();
    EXPECT_EQ(char_length(row.bytes.data(), static_cast<int>(row.bytes.size()), row.more_follows), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Valid, CharLength, ::testing::Values(
    /* bytes, more_follows, expected */
    char_row{"A", FALSE, 1},
    char_row{std::string(1, '\0'), FALSE, 1},
    char_row{"\xC2\x80", FALSE, 2},
    char_row{"\xC3\xA9", FALSE, 2},
    char_row{"\xC3\xA9X", FALSE, 2},
    char_row{"\xDF\xBF", FALSE, 2},
    char_row{"\xE0\xA0\x80", FALSE, 3},
    char_row{"\xE2\x82\xAC", TRUE, 3},
    char_row{"\xED\x9F\xBF", FALSE, 3},
    char_row{"\xEF\xBF\xBF", FALSE, 3},
    char_row{"\xF0\x90\x80\x80", FALSE, 4},
    char_row{"\xF0\x9F\x98\x80", FALSE, 4},
    char_row{"\xF4\x8F\xBF\xBF", FALSE, 4}));

INSTANTIATE_TEST_SUITE_P(InvalidIsOneByte, CharLength, ::testing::Values(
    /* bytes, more_follows, expected */
    char_row{"\xC0\x80", FALSE, 1},
    char_row{"\xC1\xBF", FALSE, 1},
    char_row{"\xE0\x80\x80", FALSE, 1},
    char_row{"\xE0\x9F\xBF", FALSE, 1},
    char_row{"\xF0\x8F\xBF\xBF", FALSE, 1},
    char_row{"\xED\xA0\x80", FALSE, 1},
    char_row{"\xED\xBF\xBF", FALSE, 1},
    char_row{"\xF4\x90\x80\x80", FALSE, 1},
    char_row{"\xF5\x80\x80\x80", FALSE, 1},
    char_row{"\xFF", TRUE, 1},
    char_row{"\x80", TRUE, 1},
    char_row{"\x93quoted\x94", FALSE, 1},
    char_row{"\xC3" "A", TRUE, 1},
    char_row{"\xE2\x82" "A", TRUE, 1},
    char_row{"\xF0\x9F\x98" "A", TRUE, 1}));

INSTANTIATE_TEST_SUITE_P(Truncated, CharLength, ::testing::Values(
    /* bytes, more_follows, expected */
    char_row{"\xC3", TRUE, 0},
    char_row{"\xC3", FALSE, 1},
    char_row{"\xE2\x82", TRUE, 0},
    char_row{"\xE2\x82", FALSE, 1},
    char_row{"\xE2", TRUE, 0},
    char_row{"\xF0\x9F\x98", TRUE, 0},
    char_row{"\xF0\x9F\x98", FALSE, 1},
    /* Prefixes that no continuation could make valid are refused at once. */
    char_row{"\xED\xA0", TRUE, 1},
    char_row{"\xE0\x80", TRUE, 1},
    char_row{"\xF4\x90", TRUE, 1},
    char_row{"\xF0\x80", TRUE, 1}));

} // namespace

namespace {

struct columns_row {
    const char *what;
    std::string bytes;  /* one character (all bytes are passed as n) */
    int columns;        /* as a terminal counts it */
};

TEST(CharColumns, CountsAsTerminalsDo)
{
    const columns_row rows[] = {
        /* case, bytes, columns */
        {"ASCII letter", "a", 1},
        {"tab and other controls print as a character", "\t", 1},
        {"C1 control in UTF-8", "\xC2\x85", 1},
        {"Windows-1252 byte", "\xE9", 1},
        {"a cut sequence is one Windows-1252 byte", "\xE2\x82", 1},
        {"Latin letter", "\xC3\xA9", 1},
        {"combining acute", "\xCC\x81", 0},
        {"Hebrew point", "\xD6\xB8", 0},
        {"zero-width joiner", "\xE2\x80\x8D", 0},
        {"variation selector 16", "\xEF\xB8\x8F", 0},
        {"CJK ideograph", "\xE4\xB8\xAD", 2},
        {"fullwidth Latin", "\xEF\xBC\xA1", 2},
        {"halfwidth katakana", "\xEF\xBD\xB6", 1},
        {"Hangul syllable", "\xED\x95\x9C", 2},
        {"emoji", "\xF0\x9F\x98\x80", 2},
        {"snowman (narrow)", "\xE2\x98\x83", 1},
        {"box drawing", "\xE2\x94\x80", 1},
        {"Arabic letter", "\xD8\xB3", 1},
        {"unassigned", "\xCD\xB8", 1},
    };
    for (const columns_row &row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(char_columns(row.bytes.data(), static_cast<int>(row.bytes.size())), row.columns);
    }
}

} // namespace
