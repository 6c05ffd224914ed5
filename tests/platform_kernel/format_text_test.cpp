/* Tests of format_text, the engine of wsprintf: conversions, flags, widths,
 * precisions, typed arguments that are missing or of the wrong kind, and the cut
 * at the destination's size. */
#include "platform/api/win16.h"
#include "tests/platform_kernel/support.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs rows of formats and typed arguments through one parameterized test of format_text, then
// tries size zero and wsprintf on real arrays. The small builders tag each value with its kind,
// which lets a row pass the wrong kind on purpose. The test body formats into the front of an
// oversized marked buffer, then checks the text, the returned length and the bytes beyond the
// size. The expected text sets both the content and the length, so a new case needs only a new
// row.
format_arg num(long long v) { return {format_arg::SIGNED, v, nullptr}; }
format_arg unum(unsigned long long v) { return {format_arg::UNSIGNED, static_cast<long long>(v), nullptr}; }
format_arg text(const char *t) { return {format_arg::TEXT, 0, t}; }

struct format_row {
    const char *format;            /* the format text */
    std::vector<format_arg> args;  /* the typed arguments */
    size_t size;                   /* size of the destination given to format_text */
    const char *expected;          /* the text stored */
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// format_row.
void PrintTo(const format_row &row, std::ostream *os)
{
    *os << printable(row.format) << " size " << row.size << " -> " << printable(row.expected);
}

class FormatText : public ::testing::TestWithParam<format_row> {};

TEST_P(FormatText, StoresTextWithinSizeAndReturnsItsLength)
{
    const format_row &row = GetParam();
    char buffer[256];
    std::memset(buffer, 0x55, sizeof buffer);
    // The limit is strict so that at least one marker byte remains to be checked after the size.
    ASSERT_LT(row.size, sizeof buffer);
    const int stored = format_text(buffer, row.size, row.format, row.args.data(), static_cast<int>(row.args.size()));
    EXPECT_STREQ(buffer, row.expected);
    // The result counts the bytes stored after the cut, unlike snprintf: "Clipboard text" at size
    // 6 gives 5, not 14.
    EXPECT_EQ(stored, static_cast<int>(std::strlen(row.expected)));
    for (size_t i = row.size; i < sizeof buffer; ++i)
        ASSERT_EQ(static_cast<unsigned char>(buffer[i]), 0x55u) << "byte " << i << " written past the size";
}

// Without an l, -1 under %u or %x is taken as 32 bits, giving 4294967295 or ffffffff, while %d
// keeps all 64 bits of LLONG_MIN. An unknown conversion stores its letter and a lone % at the end
// stores nothing, so "%q%" gives "q".
INSTANTIATE_TEST_SUITE_P(Conversions, FormatText, ::testing::Values(
    /* format, args, size, expected */
    format_row{"%d", {num(-42)}, 64, "-42"},
    format_row{"%i|%d", {num(0), num(32767)}, 64, "0|32767"},
    format_row{"%d", {num(LLONG_MIN)}, 64, "-9223372036854775808"},
    format_row{"%u.%u", {unum(3), unum(10)}, 64, "3.10"},
    format_row{"%lu K", {unum(4294967295u)}, 64, "4294967295 K"},
    format_row{"%u", {num(-1)}, 64, "4294967295"},
    format_row{"%x", {num(-1)}, 64, "ffffffff"},
    format_row{"%x/%X", {unum(0xBEEF), unum(0xBEEF)}, 64, "beef/BEEF"},
    format_row{"%lu.%lu%lu", {unum(12), unum(3), unum(4)}, 64, "12.34"},
    format_row{"%s", {text("notes.txt")}, 64, "notes.txt"},
    format_row{"%s", {text(nullptr)}, 64, "(null)"},
    format_row{"%c%c", {num('o'), unum('k')}, 64, "ok"},
    format_row{"100%%", {}, 64, "100%"},
    format_row{"Calculating %s...", {text("a.txt")}, 64, "Calculating a.txt..."},
    format_row{"%s: Page %d/%d  %d actual lines   Printed at %s",
               {text("notes.txt+2"), num(1), num(3), num(120), text("05/03/97 14:07")}, 120,
               "notes.txt+2: Page 1/3  120 actual lines   Printed at 05/03/97 14:07"},
    format_row{"%q%", {}, 64, "q"}));

// Zero padding goes after the sign, and gives way to a minus flag or a precision: "%06.3d" of 5 is
// three spaces and 005. For text, width and precision count UTF-8 characters, so "%.2s" keeps the
// three bytes of an accented letter and t. The huge width must not overflow; size 8 leaves seven
// spaces.
INSTANTIATE_TEST_SUITE_P(FlagsWidthPrecision, FormatText, ::testing::Values(
    /* format, args, size, expected */
    format_row{"%4d: %s", {num(7), text("abc")}, 64, "   7: abc"},
    format_row{"%4d:", {num(12345)}, 64, "12345:"},
    format_row{"%-5d|", {num(42)}, 64, "42   |"},
    format_row{"%05d", {num(-42)}, 64, "-0042"},
    format_row{"%-05d|", {num(5)}, 64, "5    |"},
    format_row{"%04X", {unum(10)}, 64, "000A"},
    format_row{"%.3d", {num(-5)}, 64, "-005"},
    format_row{"%06.3d", {num(5)}, 64, "   005"},
    format_row{"%.3s", {text("abcdef")}, 64, "abc"},
    format_row{"%5.2s|", {text("abc")}, 64, "   ab|"},
    format_row{"%-4s|", {text("ab")}, 64, "ab  |"},
    format_row{"%3c|", {num('x')}, 64, "  x|"},
    format_row{"%.2s", {text("\xC3\xA9tat")}, 64, "\xC3\xA9t"},
    format_row{"%-3s|", {text("\xE2\x82\xAC")}, 64, "\xE2\x82\xAC  |"},
    format_row{"%99999999999999999999999d", {num(1)}, 8, "       "}));

// An argument of the wrong kind prints nothing but is still used up: in "%s/%d" the 3 is skipped
// and %d takes the 7. A zero character is dropped, as storing it would end the text before the
// bracket.
INSTANTIATE_TEST_SUITE_P(MissingOrWrongArguments, FormatText, ::testing::Values(
    /* format, args, size, expected */
    format_row{"%d and %d", {num(1)}, 64, "1 and "},
    format_row{"[%s]", {}, 64, "[]"},
    format_row{"[%s]", {num(5)}, 64, "[]"},
    format_row{"[%d]", {text("5")}, 64, "[]"},
    format_row{"[%c]", {text("x")}, 64, "[]"},
    format_row{"%s/%d", {num(3), num(7)}, 64, "/7"},
    format_row{"[%c]", {num(0)}, 64, "[]"}));

// The size includes the terminator. A UTF-8 character is kept whole or dropped: size 4 has room
// for three bytes, but the fourth byte is needed to finish the accented letter, so "ab" remains.
// Bytes such as 0x93 that form no valid sequence are cut singly.
INSTANTIATE_TEST_SUITE_P(CutAtSize, FormatText, ::testing::Values(
    /* format, args, size, expected */
    format_row{"%s", {text("Clipboard text")}, 6, "Clipb"},
    format_row{"abc%d", {num(12345)}, 6, "abc12"},
    format_row{"%s", {text("x")}, 1, ""},
    format_row{"%5d", {num(1)}, 3, "  "},
    format_row{"%s", {text("ab\xC3\xA9")}, 4, "ab"},
    format_row{"%s", {text("ab\xC3\xA9")}, 5, "ab\xC3\xA9"},
    format_row{"ab\xE2\x82\xAC", {}, 5, "ab"},
    format_row{"%s", {text("a\x93\x94")}, 3, "a\x93"}));

TEST(FormatTextSize, SizeZeroWritesNothing)
{
    char buffer[4] = {'x', 'y', 'z', 'w'};
    const format_arg args[] = {text("abc")};
    EXPECT_EQ(format_text(buffer, 0, "%s", args, 1), 0);
    // The array has no terminator, so it is compared as four counted bytes.
    EXPECT_EQ(std::string(buffer, 4), "xyzw");
}

TEST(FormatTextSize, WsprintfIsBoundedByItsArray)
{
    char small[8];
    // The full text has 11 characters; the array of 8 holds seven and the terminator.
    EXPECT_EQ(wsprintf(small, "%s+%d", "notes.txt", 2), 7);
    EXPECT_STREQ(small, "notes.t");

    char title[120];
    const short extra = 2;
    EXPECT_EQ(wsprintf(title, "%s+%d", "notes.txt", extra), 11);
    EXPECT_STREQ(title, "notes.txt+2");
}

} // namespace
