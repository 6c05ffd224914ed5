/* The file list, the splitting of name lists and base_name. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/kernel_testing.h"
#include "platform/api/win16.h"
#include "sources/file_list.h"

namespace {

// Only positions below the count are read. Beyond them file_list_get gives null, and a std::string
// cannot be built from null.
std::vector<std::string> names_in(const file_list_record &list)
{
    std::vector<std::string> names;
    for (int position = 0; position < file_list_count(&list); position++)
        names.push_back(file_list_get(&list, position));
    return names;
}

/* n names "f0", "f1", ... joined by blanks. */
std::string numbered_names(int n)
{
    std::string text;
    for (int index = 0; index < n; index++)
        text += (index ? " f" : "f") + std::to_string(index);
    return text;
}

// The counterpart of numbered_names: splitting numbered_names(n) at blanks must give
// numbered_list(n), as long as n is no more than the 100 names a list can hold.
std::vector<std::string> numbered_list(int n)
{
    std::vector<std::string> names;
    for (int index = 0; index < n; index++)
        names.push_back("f" + std::to_string(index));
    return names;
}

// file_list is a global that the tests share. Clearing it after each test also releases the blocks
// of its names, which matters to the tests that count live blocks.
class FileListTest : public ::testing::Test {
protected:
    void SetUp() override { file_list_clear(&file_list); }
    void TearDown() override { file_list_clear(&file_list); }
};

// The count and the names are checked separately because split_names reports the pieces it found,
// not the names it managed to store.
struct split_row {
    const char *text;                 /* the name list as given */
    char separator;                   /* the character between names */
    int expected_count;               /* pieces found */
    std::vector<std::string> names;   /* the list afterwards, in order */
};

// Each separator ends a piece, even an empty one, but what follows the last separator counts only
// if it is not empty. So " a.txt" gives two pieces, "a.txt " gives one and an empty text gives
// none. Only the given character splits: with '?' the blank in "a b.txt" stays part of the name.
TEST_F(FileListTest, SplitNamesGivesOneNamePerPiece)
{
    const split_row rows[] = {
        /* text             separator  count  names */
        {"a.txt b.txt",     ' ',       2,     {"a.txt", "b.txt"}},
        {"a.txt  b.txt",    ' ',       3,     {"a.txt", "", "b.txt"}},
        {" a.txt",          ' ',       2,     {"", "a.txt"}},
        {"a.txt ",          ' ',       1,     {"a.txt"}},
        {" ",               ' ',       1,     {""}},
        {"",                ' ',       0,     {}},
        {"a.txt",           ' ',       1,     {"a.txt"}},
        {"tab\tin.name x",  ' ',       2,     {"tab\tin.name", "x"}},
        {"/d?a b.txt?c",    '?',       3,     {"/d", "a b.txt", "c"}},
        {"??",              '?',       2,     {"", ""}},
    };
    for (const split_row &row : rows) {
        SCOPED_TRACE(std::string("text '") + row.text + "'");
        // Starting at -1 shows that split_names writes the count even when it finds nothing.
        int count = -1;
        split_names(&file_list, row.text, row.separator, &count);
        EXPECT_EQ(count, row.expected_count);
        EXPECT_EQ(names_in(file_list), row.names);
    }
}

// The 150 names and their blanks take 639 characters, within the 1000 that split_names looks at,
// so it finds every piece. The list stops at 100 while the count goes on to 150, and by this a
// caller can tell that names were left out.
TEST_F(FileListTest, SplitNamesCountsPastAFullList)
{
    int count = 0;
    split_names(&file_list, numbered_names(150).c_str(), ' ', &count);
    EXPECT_EQ(count, 150);
    EXPECT_EQ(names_in(file_list), numbered_list(100));
}

struct long_text_row {
    std::string text;                 /* the name list, longer than 1000 characters */
    int expected_count;               /* pieces found in its first 1000 characters */
    std::string expected_last;        /* the last name of the list */
};

TEST_F(FileListTest, SplitNamesLooksAtTheFirstThousandCharactersOnly)
{
    /* 99 names of 9 characters with their blanks take 990 characters; the
     * hundredth name then loses all but its first 10 characters. */
    std::string ninety_nine;
    // Adding 10000 gives each number five digits, which keeps the names at 9 characters.
    for (int index = 0; index < 99; index++)
        ninety_nine += "name" + std::to_string(10000 + index) + " ";
    // In the last row the blank is the 1000th character. It ends the first piece, and as "tail"
    // lies beyond the limit there is no second one.
    const long_text_row rows[] = {
        /* text                                  count  last name */
        {std::string(1500, 'x'),                 1,     std::string(1000, 'x')},
        {ninety_nine + "abcdefghijklmnop",       100,   "abcdefghij"},
        {std::string(999, 'y') + " tail",        1,     std::string(999, 'y')},
    };
    for (const long_text_row &row : rows) {
        SCOPED_TRACE("text of " + std::to_string(row.text.size()) + " characters");
        int count = 0;
        split_names(&file_list, row.text.c_str(), ' ', &count);
        EXPECT_EQ(count, row.expected_count);
        // This has to hold before the next check, which would otherwise compare a null pointer
        // with a std::string.
        ASSERT_EQ(file_list_count(&file_list), row.expected_count);
        EXPECT_EQ(file_list_get(&file_list, row.expected_count - 1), row.expected_last);
    }
}

TEST_F(FileListTest, SplitNamesReplacesWhatTheListHeld)
{
    int count = 0;
    split_names(&file_list, "old1 old2 old3", ' ', &count);
    split_names(&file_list, "new", ' ', &count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(names_in(file_list), std::vector<std::string>{"new"});
    // One block, not four: the blocks of the three old names were released, not just dropped from
    // the count.
    EXPECT_EQ(file_list.block_count, 1);
}

TEST_F(FileListTest, AddingTheHundredAndFirstNameIsRefused)
{
    for (const std::string &name : numbered_list(100))
        ASSERT_EQ(file_list_add(&file_list, name.c_str()), 1);
    EXPECT_EQ(file_list_add(&file_list, "one too many"), 0);
    EXPECT_EQ(names_in(file_list), numbered_list(100));
}

// The list must not depend on the caller's buffer. The name is changed after it was added and the
// stored one still has its first letter; the last check compares addresses, not text. An empty
// name is accepted like any other.
TEST_F(FileListTest, AddKeepsAPrivateCopyOfTheName)
{
    char name[] = "report.txt";
    ASSERT_EQ(file_list_add(&file_list, name), 1);
    ASSERT_EQ(file_list_add(&file_list, ""), 1);
    name[0] = 'X';
    EXPECT_EQ(names_in(file_list), (std::vector<std::string>{"report.txt", ""}));
    EXPECT_NE(file_list_get(&file_list, 0), name);
}

struct get_row {
    int names;       /* names added before the call */
    int position;    /* position asked for */
    const char *expected; /* the name returned, or null for none */
};

// Valid positions run from 0 to the count less one. A position equal to the count gives null for a
// short list and for a full one alike, and so does any negative one, down to -32768, the lowest
// 16-bit integer.
TEST_F(FileListTest, GetOutsideTheListGivesNone)
{
    const get_row rows[] = {
        /* names  position  expected */
        {0,       0,        nullptr},
        {0,       -1,       nullptr},
        {3,       -1,       nullptr},
        {3,       3,        nullptr},
        {3,       2,        "f2"},
        {3,       0,        "f0"},
        {100,     99,       "f99"},
        {100,     100,      nullptr},
        {3,       -32768,   nullptr},
    };
    for (const get_row &row : rows) {
        SCOPED_TRACE("names " + std::to_string(row.names) + ", position " + std::to_string(row.position));
        // Without this the names would pile up from row to row, and position 3 would hold a name
        // where none is expected.
        file_list_clear(&file_list);
        for (const std::string &name : numbered_list(row.names))
            file_list_add(&file_list, name.c_str());
        const char *got = file_list_get(&file_list, row.position);
        if (row.expected == nullptr)
            EXPECT_EQ(got, nullptr);
        else
            EXPECT_STREQ(got, row.expected);
    }
}

// A reset sets the count to zero but keeps the blocks. Two names, a reset and one more name leave
// one name and three blocks, and the next clear releases all three.
TEST_F(FileListTest, ResetEmptiesTheSlotsAndKeepsTheBlocksForTheNextClear)
{
    file_list_add(&file_list, "first");
    file_list_add(&file_list, "second");
    file_list_reset(&file_list);
    EXPECT_EQ(file_list_count(&file_list), 0);
    EXPECT_EQ(file_list_get(&file_list, 0), nullptr);
    file_list_add(&file_list, "third");
    EXPECT_EQ(names_in(file_list), std::vector<std::string>{"third"});
    EXPECT_EQ(file_list.block_count, 3);
    file_list_clear(&file_list);
    EXPECT_EQ(file_list_count(&file_list), 0);
    EXPECT_EQ(file_list.block_count, 0);
}

// Blocks have a limit of 100 of their own, apart from the number of names. Each round holds a
// single name but adds a block, so after 100 rounds the next name is refused although the list is
// empty. Whoever uses file_list_reset repeatedly must call file_list_clear in between.
TEST_F(FileListTest, RepeatedResetsWithoutAClearStopAtOneHundredBlocks)
{
    for (int index = 0; index < 100; index++) {
        file_list_reset(&file_list);
        ASSERT_EQ(file_list_add(&file_list, "again"), 1);
    }
    file_list_reset(&file_list);
    EXPECT_EQ(file_list_add(&file_list, "refused"), 0);
    EXPECT_EQ(file_list_count(&file_list), 0);
    EXPECT_EQ(file_list.block_count, 100);
}

TEST_F(FileListTest, ClearAfterResetReleasesEveryBlock)
{
    // Each stored name takes one block. The checks count from this figure because other blocks may
    // be live already.
    const int before = kernel_testing_live_blocks();
    file_list_add(&file_list, "a");
    file_list_add(&file_list, "bb");
    file_list_reset(&file_list);
    file_list_add(&file_list, "ccc");
    EXPECT_EQ(kernel_testing_live_blocks(), before + 3);
    file_list_clear(&file_list);
    EXPECT_EQ(kernel_testing_live_blocks(), before);
    int count = 0;
    split_names(&file_list, numbered_names(150).c_str(), ' ', &count);
    EXPECT_EQ(kernel_testing_live_blocks(), before + 100);
    split_names(&file_list, "x y", ' ', &count);
    EXPECT_EQ(kernel_testing_live_blocks(), before + 2);
    // The reset leaves the blocks of "x" and "y" behind. split_names releases them before it
    // stores "z", so one block remains.
    file_list_reset(&file_list);
    split_names(&file_list, "z", ' ', &count);
    EXPECT_EQ(kernel_testing_live_blocks(), before + 1);
    file_list_clear(&file_list);
    EXPECT_EQ(kernel_testing_live_blocks(), before);
}

TEST_F(FileListTest, NoStorageLeavesTheNameOutAndTheListWhole)
{
    const int before = kernel_testing_live_blocks();
    ASSERT_EQ(file_list_add(&file_list, "first"), 1);
    // The next single allocation fails: "lost" is refused, and "third" takes the place right after
    // "first" without a gap.
    kernel_testing_fail_allocations(1);
    EXPECT_EQ(file_list_add(&file_list, "lost"), 0);
    EXPECT_EQ(file_list_add(&file_list, "third"), 1);
    EXPECT_EQ(names_in(file_list), (std::vector<std::string>{"first", "third"}));
    // Storing "p" and "q" fails, yet the splitting goes on. All four pieces are counted and the
    // list begins with "r".
    kernel_testing_fail_allocations(2);
    int count = 0;
    split_names(&file_list, "p q r s", ' ', &count);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(names_in(file_list), (std::vector<std::string>{"r", "s"}));
    file_list_clear(&file_list);
    kernel_testing_fail_allocations(0);
    EXPECT_EQ(kernel_testing_live_blocks(), before);
}

// expected must be the tail of path, because the test works out the address from the two lengths:
// for "docs/notes" it is 10 - 5 = 5 characters in.
struct base_name_row {
    const char *path;      /* the path given */
    const char *expected;  /* what base_name points at */
};

// Only '/' separates here; a backslash or a drive colon is part of the name. A path without a
// slash comes back whole, and one that ends in a slash gives the empty string at its end.
TEST(BaseName, IsWhatFollowsTheLastSlash)
{
    const base_name_row rows[] = {
        /* path                         expected */
        {"/home/ann/docs/README.TXT",   "README.TXT"},
        {"docs/notes",                  "notes"},
        {"README",                      "README"},
        {"a/b/",                        ""},
        {"/",                           ""},
        {"",                            ""},
        {"C:\\DOCS\\README.TXT",        "C:\\DOCS\\README.TXT"},
        {"C:README.TXT",                "C:README.TXT"},
        {"//twice//x",                  "x"},
    };
    for (const base_name_row &row : rows) {
        SCOPED_TRACE(std::string("path '") + row.path + "'");
        const char *got = base_name(row.path);
        EXPECT_STREQ(got, row.expected);
        /* A reference into the same string, never a copy. */
        EXPECT_EQ(got, row.path + (std::string(row.path).size() - std::string(row.expected).size()));
    }
}

}  // namespace
