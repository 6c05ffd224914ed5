/* Tests of the KERNEL string calls: length, comparisons, and the bounded copy
 * and concatenation that cut a long text at a character boundary. */
#include "platform/api/win16.h"
#include "tests/platform_kernel/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Checks the string calls on bytes, with tables for comparison and for bounded copying and single
// tests for lengths and special buffers. Comparison results are reduced to -1, 0 or 1 first,
// because the tests rely on the sign and not the size of the result. The copying test seeds a
// marked buffer, copies or appends as the row says, then checks the returned pointer, the text and
// the bytes that must stay untouched.
int sign_of(int v) { return (v > 0) - (v < 0); }

TEST(Lstrlen, CountsBytesAndTakesNull)
{
    EXPECT_EQ(lstrlen(nullptr), 0);
    EXPECT_EQ(lstrlen(""), 0);
    EXPECT_EQ(lstrlen("notes.txt"), 9);
    // Bytes are counted, not characters: two accented letters of two bytes each and a t make 5.
    EXPECT_EQ(lstrlen("\xC3\xA9t\xC3\xA9"), 5);
}

struct compare_row {
    const char *a;  /* first text (may be null) */
    const char *b;  /* second text (may be null) */
    int exact;      /* sign of lstrcmp */
    int folded;     /* sign of lstrcmpi */
};

void PrintTo(const compare_row &row, std::ostream *os) { *os << printable(row.a) << " vs " << printable(row.b); }

class Compare : public ::testing::TestWithParam<compare_row> {};

TEST_P(Compare, OrdersTexts)
{
    const compare_row &row = GetParam();
    EXPECT_EQ(sign_of(lstrcmp(row.a, row.b)), row.exact);
    EXPECT_EQ(sign_of(lstrcmpi(row.a, row.b)), row.folded);
}

// Folding goes to lower case: "[" is 0x5B, above "A" at 0x41 but below "a" at 0x61, so the sign
// flips. Letters outside ASCII are not folded, and bytes compare as unsigned, which puts 0x80
// after 0x7F. Null counts as the empty text.
INSTANTIATE_TEST_SUITE_P(Texts, Compare, ::testing::Values(
    /* a, b, exact, folded */
    compare_row{"abc", "abc", 0, 0},
    compare_row{"abc", "abd", -1, -1},
    compare_row{"abd", "abc", 1, 1},
    compare_row{"ab", "abc", -1, -1},
    compare_row{"abc", "ab", 1, 1},
    compare_row{"WinFile", "winfile", -1, 0},
    compare_row{"NOTEPAD x", "notepad X", -1, 0},
    compare_row{"[", "A", 1, -1},
    compare_row{"\xC9", "\xE9", -1, -1},
    compare_row{"a\x80", "a\x7F", 1, 1},
    compare_row{nullptr, "", 0, 0},
    compare_row{nullptr, "a", -1, -1},
    compare_row{"a", nullptr, 1, 1},
    compare_row{nullptr, nullptr, 0, 0}));

struct copy_row {
    const char *initial;   /* text in the destination before the call */
    const char *src;       /* text copied or appended (may be null) */
    int size;              /* size given to the call */
    bool append;           /* lstrcatn rather than lstrcpyn */
    const char *expected;  /* the destination afterwards */
};

void PrintTo(const copy_row &row, std::ostream *os)
{
    *os << printable(row.initial) << (row.append ? " + " : " <- ") << printable(row.src) << " size " << row.size;
}

class BoundedCopy : public ::testing::TestWithParam<copy_row> {};

TEST_P(BoundedCopy, CutsToSizeAtCharacterBoundary)
{
    const copy_row &row = GetParam();
    char buffer[64];
    std::memset(buffer, 0x55, sizeof buffer);
    std::memcpy(buffer, row.initial, std::strlen(row.initial) + 1);
    const char *result = row.append ? lstrcatn(buffer, row.src, row.size) : lstrcpyn(buffer, row.src, row.size);
    EXPECT_EQ(result, buffer);
    EXPECT_STREQ(buffer, row.expected);
    // The initial text has already replaced some markers, so checking starts after the size or
    // that text, whichever reaches farther. A size of 64 leaves nothing to check.
    const size_t untouched_from = std::max(static_cast<size_t>(row.size), std::strlen(row.initial) + 1);
    for (size_t i = untouched_from; i < sizeof buffer; ++i)
        ASSERT_EQ(static_cast<unsigned char>(buffer[i]), 0x55u) << "byte " << i << " written past the size";
}

// The size includes the terminator, so "hello" needs 6. A null source empties the destination. The
// four-byte character after "ab" needs 7, and at 6 it is dropped whole. An unfinished sequence
// that fits, as in "a\xC3", is copied unchanged.
INSTANTIATE_TEST_SUITE_P(Copy, BoundedCopy, ::testing::Values(
    /* initial, src, size, append, expected */
    copy_row{"", "hello", 6, false, "hello"},
    copy_row{"", "hello", 5, false, "hell"},
    copy_row{"", "hello", 1, false, ""},
    copy_row{"old", nullptr, 4, false, ""},
    copy_row{"", "ab\xC3\xA9", 4, false, "ab"},
    copy_row{"", "ab\xC3\xA9", 5, false, "ab\xC3\xA9"},
    copy_row{"", "ab\xF0\x9F\x98\x80", 6, false, "ab"},
    copy_row{"", "a\x93\x94", 3, false, "a\x93"},
    copy_row{"", "a\xC3", 3, false, "a\xC3"}));

// Here the size is that of the whole destination, not the room left: "abc" and "def" need 3 + 3 +
// 1 = 7, and at 6 one letter is lost. A null source appends nothing.
INSTANTIATE_TEST_SUITE_P(Append, BoundedCopy, ::testing::Values(
    /* initial, src, size, append, expected */
    copy_row{"abc", "def", 7, true, "abcdef"},
    copy_row{"abc", "def", 6, true, "abcde"},
    copy_row{"abc", "def", 4, true, "abc"},
    copy_row{"", "x", 2, true, "x"},
    copy_row{"abc", nullptr, 8, true, "abc"},
    copy_row{"ab", "\xE2\x82\xAC", 5, true, "ab"},
    copy_row{"ab", "\xE2\x82\xAC", 6, true, "ab\xE2\x82\xAC"},
    copy_row{"C:", "/qsheet.prf", 64, true, "C:/qsheet.prf"}));

TEST(BoundedCopySize, SizeZeroWritesNothing)
{
    char buffer[4] = {'x', 'y', 'z', '\0'};
    lstrcpyn(buffer, "abc", 0);
    EXPECT_STREQ(buffer, "xyz");
    lstrcatn(buffer, "abc", 0);
    EXPECT_STREQ(buffer, "xyz");
}

TEST(BoundedCopySize, UnterminatedDestinationIsTerminatedWithinIt)
{
    // With no terminator in the array, the search for its end must stop at the size. Size 4 keeps
    // three letters, puts the terminator in the fourth byte and leaves no room for the source.
    char buffer[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    lstrcatn(buffer, "xyz", 4);
    EXPECT_STREQ(buffer, "abc");
}

TEST(BoundedCopySize, ArrayFormsUseTheArraySize)
{
    char name[6];
    lstrcpy(name, "cliptxt.tmp");
    EXPECT_STREQ(name, "clipt");
    // The array holds 11 characters, so after "dir" eight of the appended ones fit.
    char path[12] = "dir";
    lstrcat(path, "/qsheet.prf");
    EXPECT_STREQ(path, "dir/qsheet.");
}

} // namespace
