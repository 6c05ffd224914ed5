/* Tests of char_length, the stepping of text by characters: strict UTF-8
 * sequences are one character, every other byte one Windows-1252 character. */
#include "platform/api/win16.h"
#include "tests/platform_kernel/support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The case is held as a std::string, not a C string, so that a NUL can be part of it: the NUL row
// is built as std::string(1, '\0') because a plain literal would end there and give n = 0.
struct char_row {
    std::string bytes;  /* the bytes available (all of them are passed as n) */
    BOOL more_follows;  /* whether more input may follow these bytes */
    int expected;       /* the length of the first character, 0 for "keep and wait" */
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// char_row; without it a failing row would be shown as a raw dump of the object.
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

// The rows sit on the edges of each sequence length: C2 80 is U+0080 and DF BF U+07FF, E0 A0 80 is
// U+0800 and EF BF BF U+FFFF, F0 90 80 80 is U+10000 and F4 8F BF BF U+10FFFF. ED 9F BF is U+D7FF,
// the last code point before the surrogates. The row ending in X shows that bytes after the first
// character do not count.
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

// These rows lie just outside the edges above. C1 BF, E0 9F BF and F0 8F BF BF are overlong forms,
// ED A0 80 to ED BF BF would be surrogates, and F4 90 80 80 would be U+110000. The rows with TRUE
// show that nothing is kept waiting once the bytes present already rule out a sequence. Literals
// such as "\xC3" "A" are split because a hex escape would otherwise take the A as another digit.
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

// Only here does more_follows change the answer: E2 82 may still become a three-byte character, so
// it gives 0 while input can follow and 1 when it is the last. The closing rows give 1 even with
// TRUE, because the second byte is already out of range for its lead.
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
    // char_columns has no more_follows argument, so the cut sequence E2 82 is measured as if it
    // were the last input: its first byte counts as one character of one column.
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
        // The expectation does not stop the loop, so the trace is what tells which row a failure
        // belongs to.
        SCOPED_TRACE(row.what);
        EXPECT_EQ(char_columns(row.bytes.data(), static_cast<int>(row.bytes.size())), row.columns);
    }
}

} // namespace

namespace {

// Both the sequence of steps and the bytes used are given, since used falls short of the text when
// an unfinished sequence is left for later.
struct text_chars_row {
    const char *what;
    std::string bytes;      /* the text (all bytes are passed as n) */
    BOOL more_follows;      /* whether more input may follow it */
    std::string expected;   /* each character stepped over as "bytes:columns", blank-separated */
    int used;               /* the bytes they take */
};

// Turns the steps into text such as "3:2 1:1", so that one comparison covers the count, the
// lengths and the widths, and a mismatch can be read directly. A count of 0 gives an empty string.
std::string stepped(const TEXT_CHAR *chars, int count)
{
    std::string shown;
    for (int index = 0; index < count; index++)
        shown += (index ? " " : "") + std::to_string(chars[index].bytes) + ":" + std::to_string(chars[index].columns);
    return shown;
}

TEST(TextChars, StepsAsCharLengthAndCharColumnsDo)
{
    // In "a\xE6\x97" with TRUE only the a is stepped over and used is 1, so the caller can offer
    // E6 97 again with the bytes that follow; with FALSE the same bytes give three characters and
    // used is 3. In the run broken by a letter, the second E6 97 falls apart into single bytes and
    // the next E6 97 A5 is whole again: 3+1+1+1+3+1+1 = 11.
    const text_chars_row rows[] = {
        /* case, bytes, more_follows, expected, used */
        {"ASCII and a control", "ab\x01", FALSE, "1:1 1:1 1:1", 3},
        {"NUL is a character", std::string("a\0b", 3), FALSE, "1:1 1:1 1:1", 3},
        {"two-byte letter", "caf\xC3\xA9", FALSE, "1:1 1:1 1:1 2:1", 5},
        {"three-byte CJK, wide", "\xE6\x97\xA5\xE6\x9C\xAC", FALSE, "3:2 3:2", 6},
        {"four-byte emoji, wide", "\xF0\x9F\x98\x80!", FALSE, "4:2 1:1", 5},
        {"combining mark takes none", "e\xCC\x81", FALSE, "1:1 2:0", 3},
        {"Windows-1252 bytes", "\x93q\x94\xE9", FALSE, "1:1 1:1 1:1 1:1", 4},
        {"overlong and surrogate are bytes", "\xC0\x80\xED\xA0\x80", FALSE, "1:1 1:1 1:1 1:1 1:1", 5},
        {"a sequence cut by a letter", "\xE2\x82" "A", FALSE, "1:1 1:1 1:1", 3},
        {"unfinished at the end, last input", "a\xE6\x97", FALSE, "1:1 1:1 1:1", 3},
        {"unfinished at the end, more follows", "a\xE6\x97", TRUE, "1:1", 1},
        {"an invalid prefix is not kept", "a\xED\xA0", TRUE, "1:1 1:1 1:1", 3},
        {"only an unfinished sequence", "\xF0\x9F\x98", TRUE, "", 0},
        {"a run of three-byte characters broken by a letter", "\xE6\x97\xA5\xE6\x97" "A" "\xE6\x97\xA5xx", FALSE,
         "3:2 1:1 1:1 1:1 3:2 1:1 1:1", 11},
        {"overlong and surrogate three-byte forms in a run", "\xE0\x9F\xBF\xED\xA0\x80\xE0\xA0\x80xxx", FALSE,
         "1:1 1:1 1:1 1:1 1:1 1:1 3:1 1:1 1:1 1:1", 12},
        {"four-byte forms above the last code point and overlong in a run",
         "\xF4\x90\x80\x80\xF0\x8F\xBF\xBF\xF0\x9F\x98\x80xxx", FALSE,
         "1:1 1:1 1:1 1:1 1:1 1:1 1:1 1:1 4:2 1:1 1:1 1:1", 15},
        {"two-byte overlong leads and a cut sequence in a run", "\xC1\xBF\xC2\xA0\xD0\xE6\x97\xA5xx", FALSE,
         "1:1 1:1 2:1 1:1 3:2 1:1 1:1", 10},
    };
    for (const text_chars_row &row : rows) {
        SCOPED_TRACE(row.what);
        // The longest row steps over 12 characters, so 16 entries never cut a row short; a longer
        // row needs a larger array and a larger maximum in the call.
        TEXT_CHAR chars[16] = {};
        // No real count is -1, so a call that left used unwritten would fail the check; it is set
        // back to -1 before text_columns for the same reason.
        int used = -1;
        const int n = static_cast<int>(row.bytes.size());
        const int count = text_chars(row.bytes.data(), n, row.more_follows, chars, 16, &used);
        EXPECT_EQ(stepped(chars, count), row.expected);
        EXPECT_EQ(used, row.used);
        long columns = 0;
        for (int index = 0; index < count; index++)
            columns += chars[index].columns;
        used = -1;
        EXPECT_EQ(text_columns(row.bytes.data(), n, row.more_follows, &used), columns);
        EXPECT_EQ(used, row.used);
    }
}

/* Pieces of text: whole sequences of every length, their starts, stray
 * continuation bytes, invalid leads and ASCII. */
const char *const mixed_pieces[] = {"a", " ", "\x01", "\xC3\xA9", "\xCC\x81", "\xD0\x96", "\xE6\x97\xA5", "\xE2\x80\x8D",
                                    "\xE0\xA0\x80", "\xED\x9F\xBF", "\xEF\xBF\xBD", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF",
                                    "\xE6\x97", "\xF0\x9F", "\xC3", "\x80", "\xBF", "\xC0", "\xC1", "\xE0\x9F", "\xED\xA0",
                                    "\xF0\x8F", "\xF4\x90", "\xF5", "\xFF"};
const int mixed_piece_count = static_cast<int>(sizeof mixed_pieces / sizeof mixed_pieces[0]);

/* Checks that text_columns gives text the sum of the columns of what text_chars
 * steps over, and stops where it stops. */
void expect_columns_of_chars(const std::string &text, BOOL more_follows)
{
    SCOPED_TRACE(printable(text) + (more_follows ? " more" : " last"));
    const int n = static_cast<int>(text.size());
    std::vector<TEXT_CHAR> chars(static_cast<size_t>(n) + 1);
    int stepped = -1;
    const int count = text_chars(text.data(), n, more_follows, chars.data(), n + 1, &stepped);
    long columns = 0;
    for (int index = 0; index < count; index++)
        columns += chars[static_cast<size_t>(index)].columns;
    int used = -1;
    EXPECT_EQ(text_columns(text.data(), n, more_follows, &used), n > 0 ? columns : 0);
    EXPECT_EQ(used, n > 0 ? stepped : 0);
}

/* The generator of the samples: the next number below `below`. */
struct sample_numbers {
    uint32_t seed;
    int next(int below)
    {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(below));
    }
};

/* text_columns sums the columns of what text_chars steps over, which reads each
 * character on its own: on texts made of the mixed pieces, cut anywhere. */
TEST(TextChars, TextColumnsSumsWhatTextCharsStepsOverOnMixedText)
{
    sample_numbers numbers{14};
    for (int sample = 0; sample < 4000; sample++) {
        std::string text;
        const int length = numbers.next(12);
        for (int piece = 0; piece < length; piece++)
            text += mixed_pieces[numbers.next(mixed_piece_count)];
        expect_columns_of_chars(text, numbers.next(2));
    }
}

/* The same on texts made of runs of one piece each, as a line of one script is:
 * runs that end on another piece, on the text's end, or cut inside a sequence. */
TEST(TextChars, TextColumnsSumsWhatTextCharsStepsOverOnRuns)
{
    sample_numbers numbers{41};
    for (int sample = 0; sample < 4000; sample++) {
        std::string text;
        const int runs = 1 + numbers.next(4);
        for (int run = 0; run < runs; run++) {
            const char *piece = mixed_pieces[numbers.next(mixed_piece_count)];
            for (int count = 1 + numbers.next(9); count > 0; count--)
                text += piece;
        }
        text.resize(text.size() - static_cast<size_t>(numbers.next(4)) % (text.size() + 1));
        expect_columns_of_chars(text, numbers.next(2));
    }
}

TEST(TextChars, StopsAfterMaxCharactersAndRefusesBadArguments)
{
    // The text is five bytes but three characters. With room for two, the steps are 3:2 and 1:1,
    // used is 3+1 = 4, and the b is left over.
    const std::string text = "\xE6\x97\xA5" "ab";
    TEXT_CHAR chars[2] = {};
    int used = -1;
    EXPECT_EQ(text_chars(text.data(), 5, FALSE, chars, 2, &used), 2);
    EXPECT_EQ(stepped(chars, 2), "3:2 1:1");
    EXPECT_EQ(used, 4);
    // An empty text must set used back from 4 to 0, not leave the earlier count standing.
    EXPECT_EQ(text_chars(text.data(), 0, FALSE, chars, 2, &used), 0);
    EXPECT_EQ(used, 0);
    // A null text and a maximum of 0 are answered with 0 characters; what used holds after these
    // two calls is not checked.
    EXPECT_EQ(text_chars(nullptr, 5, FALSE, chars, 2, &used), 0);
    EXPECT_EQ(text_chars(text.data(), 5, FALSE, chars, 0, &used), 0);
    EXPECT_EQ(text_columns(text.data(), 0, FALSE, &used), 0);
    EXPECT_EQ(used, 0);
    // Here used is null as well, so text_columns must accept a caller that does not want the
    // count.
    EXPECT_EQ(text_columns(nullptr, 3, FALSE, nullptr), 0);
}

} // namespace
