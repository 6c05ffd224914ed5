/* Measuring what a hostile user hands the program: every file is either
 * measured by the counting rules or reported and left out, the job keeps
 * complete totals and at least one sheet, and nothing hangs on a special file. */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "options/options.h"
#include "sources/file_list.h"
#include "sources/measure.h"
#include "tests/hostile/hostile_fixture.h"

namespace {

// Runs measure_files on odd inputs and compares the global totals, page counts and recorded
// message boxes with expected values. Tests of a single file go through measure_one, which empties
// the list and the events first; tests of several files fill file_list themselves and call
// measure_files directly. The last test stops at split_names and measures nothing. Expected
// messages are put together from the two beginnings here, the file's name and, for the first of
// them, a closing bracket.
const char cannot_calculate[] = "Error: can't calculate file [";
const char reading_failed[] = "Error reading file ";

// A line takes its columns divided by 78, rounded up, and at least one print line: 5000 NUL bytes
// give 65, while 5000 empty lines give 5000. longest counts columns after tabs are expanded, not
// bytes.
struct content_row {
    const char *what;        /* the case */
    std::string content;     /* the file's bytes */
    short tabstop;           /* tabstop */
    int32_t lines;           /* expected total_lines */
    int32_t print_lines;     /* expected file_print_lines[0] (usable width 78) */
    int32_t longest;         /* expected longest_line */
};

class MeasureHostile : public HostileTest {
protected:
    /* Measures the one file at path as a job does. */
    void measure_one(const std::string &path)
    {
        // The list must hold this file alone, because the tests read its result from
        // file_print_lines[0].
        file_list_clear(&file_list);
        // file_list_add returns 1 when it takes the name. A failed ASSERT leaves only measure_one,
        // so the calling test still runs its own checks.
        ASSERT_EQ(file_list_add(&file_list, path.c_str()), 1);
        // Zeroed so that a long line from an earlier row, such as the one of 10485760 columns,
        // cannot pass for this file's.
        longest_line = 0;
        headless_clear_events();
        measure_files(main_window, &file_list);
    }
};

TEST_F(MeasureHostile, AnyBytesAreCountedByTheRules)
{
    // 10485760 bytes without a line end: 134432 full print lines of 78 columns and a rest of 64,
    // hence 134433.
    const std::string ten_mb(10 * 1024 * 1024, 'z');
    // Contents with NUL bytes are built with an explicit length, since a plain literal would end
    // at the first NUL. The tab rows show the stop at work: 100,000 tabs are 500000 columns at
    // stop 5, and one column each at stop 0.
    const content_row rows[] = {
        /* what                               content                                        tab lines  print   longest */
        {"a 0-byte file",                     "",                                            5,  0,     0,      0},
        {"one blank, no line feed",           " ",                                           5,  1,     1,      1},
        {"only line feeds",                   std::string(5000, '\n'),                       5,  5000,  5000,   0},
        {"only carriage returns",             std::string(5000, '\r'),                       5,  5000,  5000,   0},
        {"carriage returns then a line feed", std::string(100, '\r') + "\n",                 5,  100,   100,    0},
        {"only NUL bytes",                    std::string(5000, '\0'),                       5,  1,     65,     5000},
        {"NUL bytes are one column each",     std::string("a\0b\n\0\0\0\n", 8),              5,  2,     2,      3},
        {"a 10 MB line without a line feed",  ten_mb,                                        5,  1,     134433, 10485760},
        {"a 10 MB line with a line feed",     ten_mb + "\n",                                 5,  1,     134433, 10485760},
        {"100,000 tabs at tab stop 5",        std::string(100000, '\t') + "\n",              5,  1,     6411,   500000},
        {"100,000 tabs at tab stop 0",        std::string(100000, '\t') + "\n",              0,  1,     1283,   100000},
        {"100,000 tabs at tab stop 20",       std::string(100000, '\t') + "\n",              20, 1,     25642,  2000000},
        {"invalid UTF-8: one column a byte",  "\xFF\xFE\xC0\x80\xED\xA0\x80\n",              5,  1,     1,      7},
        {"truncated UTF-8 before a line end", "\xF0\x9F\x98\n\xE2\x82\n",                    5,  2,     2,      3},
        {"truncated UTF-8 at the end",        "abc\n\xE2\x82",                               5,  2,     2,      3},
        {"lone continuation bytes",           std::string(200, '\x80') + "\n",               5,  1,     3,      200},
    };
    for (const content_row &row : rows) {
        SCOPED_TRACE(row.what);
        options.tabstop = row.tabstop;
        // The rows share one file name, so each must be measured before the next overwrites it.
        measure_one(make_file("input", row.content));
        EXPECT_TRUE(box_texts().empty());
        // Nothing here resets measured_files or total_lines between rows; the expected values hold
        // only if measure_files starts them afresh on every call.
        EXPECT_EQ(measured_files, 1);
        EXPECT_EQ(total_lines, row.lines);
        EXPECT_EQ(file_print_lines[0], row.print_lines);
        EXPECT_EQ(longest_line, row.longest);
        // The division drops the remainder and one page is added: 5000 print lines give 75 + 1 =
        // 76 pages, and an empty file still gives 1.
        EXPECT_EQ(virtual_pages, row.print_lines / 66 + 1);
        EXPECT_GE(physical_pages, 1);
    }
}

TEST_F(MeasureHostile, AnExecutableIsMeasuredAsText)
{
    std::string path = copy_of_bin_true("true-copy");
    if (path.empty())
        GTEST_SKIP() << "/bin/true is not there to copy";
    std::string bytes = *read_back_file(path);
    measure_one(path);
    EXPECT_TRUE(box_texts().empty());
    EXPECT_EQ(measured_files, 1);
    /* Lines end at a line feed, at a carriage return not followed by one, and at the end of the file. */
    int32_t lines = 0;
    // Counts separately from the program, as a check on it. In "a\r\nb\rc" the first CR is passed
    // over and its LF counted, the second CR is counted, and the unended "c" is added after the
    // loop: 3 lines.
    for (size_t at = 0; at < bytes.size(); at++)
        if (bytes[at] == '\n' || (bytes[at] == '\r' && (at + 1 == bytes.size() || bytes[at + 1] != '\n')))
            lines++;
    if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r')
        lines++;
    EXPECT_EQ(total_lines, lines);
    // Wrapping can only add print lines, as even an empty line takes one.
    EXPECT_GE(file_print_lines[0], total_lines);
    EXPECT_GT(longest_line, 0);
    /* A tab can add at most tabstop - 1 columns beyond its byte. */
    EXPECT_LE(longest_line, static_cast<int32_t>(bytes.size()) * options.tabstop);
    EXPECT_GE(physical_pages, 1);
}

// make is a function because the paths lie in the fixture's directory, which exists only while the
// test runs. The expected text is message, name and after_name joined, so an empty name gives
// "Error: can't calculate file []".
struct refused_row {
    const char *what;                                  /* the case */
    std::function<std::string(MeasureHostile &)> make; /* makes the input, returns its name */
    const char *message;                               /* the message's text before the name */
    const char *after_name;                            /* its text after the name */
};

/* Files the program cannot use: each is reported once with its full name and
 * counts for nothing, and the good file after it is still measured. */
TEST_F(MeasureHostile, UnusableFilesAreReportedAndLeftOut)
{
    // Only the input that opens and then fails on reading gets the second message, which has no
    // bracket to close. Each maker runs once per test; mkfifo and symlink fail on a name that
    // already exists.
    const refused_row rows[] = {
        /* what                             make                                                       message            after */
        {"a missing file",                  [](MeasureHostile &t) { return t.dir.file("absent.txt"); },  cannot_calculate,  "]"},
        {"an empty name",                   [](MeasureHostile &) { return std::string(); },              cannot_calculate,  "]"},
        {"a directory",                     [](MeasureHostile &t) { return t.make_directory("folder"); }, cannot_calculate, "]"},
        {"a FIFO without a writer",         [](MeasureHostile &t) { return t.make_fifo("pipe"); },       cannot_calculate,  "]"},
        {"an endless device",               [](MeasureHostile &) { return std::string("/dev/zero"); },   cannot_calculate,  "]"},
        {"a file whose reads fail",         [](MeasureHostile &t) { return t.make_unreadable("mem"); },  reading_failed,    ""},
        {"a link to nowhere",               [](MeasureHostile &t) {
                                                std::string path = t.dir.file("dangling");
                                                // symlink does not require its target to exist, so
                                                // making the link succeeds and only following it
                                                // fails.
                                                EXPECT_EQ(symlink("/nonexistent/x", path.c_str()), 0);
                                                return path; },                                        cannot_calculate,  "]"},
    };
    for (const refused_row &row : rows) {
        SCOPED_TRACE(row.what);
        std::string bad = row.make(*this);
        std::string good = make_file("good.txt", std::string(100, 'x') + "\n");
        file_list_clear(&file_list);
        // The bad file goes first, so the good one shows that the job carried on after the report.
        file_list_add(&file_list, bad.c_str());
        file_list_add(&file_list, good.c_str());
        longest_line = 0;
        physical_pages = 0;
        headless_clear_events();
        measure_files(main_window, &file_list);
        EXPECT_EQ(box_texts(), std::vector<std::string>{row.message + bad + row.after_name});
        expect_boxes_styled(MB_OK | MB_ICONEXCLAMATION);
        EXPECT_EQ(measured_files, 1);
        // 100 columns wrap at 78 into 2 print lines. They stand at index 0 although the good file
        // was added second: a refused file takes no place in the results.
        EXPECT_EQ(file_print_lines[0], 2);
        EXPECT_EQ(total_lines, 1);
        EXPECT_EQ(longest_line, 100);
        EXPECT_EQ(physical_pages, 1);
        // The title and the cursor must be back to their resting state even though a file was
        // refused on the way.
        EXPECT_EQ(headless_text(main_window), PROGRAM_TITLE);
        EXPECT_EQ(headless_cursor(), "arrow");
    }
}

TEST_F(MeasureHostile, AFileWithoutReadPermission)
{
    if (permissions_do_not_bind())
        GTEST_SKIP() << "this process reads files whatever their permissions (root): chmod 000 cannot stop it";
    std::string path = make_file("closed.txt", "secret\n");
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    measure_one(path);
    EXPECT_EQ(box_texts(), std::vector<std::string>{cannot_calculate + path + "]"});
    EXPECT_EQ(measured_files, 0);
    // Even with nothing measured the job is given one sheet.
    EXPECT_EQ(physical_pages, 1);
}

TEST_F(MeasureHostile, AFourThousandByteNameIsOpenedWholeAndCutInTexts)
{
    std::string path = make_long_path(4000, "one\ntwo\n");
    measure_one(path);
    EXPECT_TRUE(box_texts().empty());
    EXPECT_EQ(total_lines, 2);
    std::vector<headless_event> captions = headless_events_of(headless_event::SET_TEXT);
    ASSERT_FALSE(captions.empty());
    // The caption uses only the part after the last slash: 12 + 100 + 3 = 115 characters, within
    // the limit of 119, so substr leaves it whole.
    EXPECT_EQ(captions[0].text, ("Calculating " + std::string(path.substr(path.rfind('/') + 1)) + "...").substr(0, 119));

    std::string missing = long_missing_path(4000);
    measure_one(missing);
    // The message carries the full path and is cut: its beginning takes 29 characters, so 90 bytes
    // of the path remain and the closing bracket is lost.
    EXPECT_EQ(box_texts(), std::vector<std::string>{(cannot_calculate + missing).substr(0, 119)});
    EXPECT_EQ(measured_files, 0);
}

TEST_F(MeasureHostile, AHundredFilesPlusOne)
{
    std::string path = make_file("short.txt", "x\n");
    for (int index = 0; index < 100; index++)
        ASSERT_EQ(file_list_add(&file_list, path.c_str()), 1);
    // The list holds 100 names; a further one is refused with 0 and leaves the count unchanged.
    EXPECT_EQ(file_list_add(&file_list, path.c_str()), 0);
    EXPECT_EQ(file_list_count(&file_list), 100);
    // Called directly, as measure_one would empty the list just filled.
    measure_files(main_window, &file_list);
    EXPECT_TRUE(box_texts().empty());
    EXPECT_EQ(measured_files, 100);
    EXPECT_EQ(total_lines, 100);
    EXPECT_EQ(virtual_pages, 100);
    /* Each file takes 1 hundredth and starts a new hundred: 99 * 100 + 1. */
    EXPECT_EQ(vpage_hundredths, 9901);
    /* 9901 / 4 = 2475, rounded up to 2500: 25 sheets. */
    EXPECT_EQ(physical_pages, 25);

    /* The quick estimate uses the hundred entries and never one past them. */
    estimate_pages(main_window, FALSE);
    EXPECT_EQ(vpage_hundredths, 9901);
    EXPECT_EQ(physical_pages, 25);
}

TEST_F(MeasureHostile, AHundredAndOneNamesOnACommandLine)
{
    std::string text;
    // Makes the names "0" to "100", with a blank before each but the first, so no empty name
    // arises at either end.
    for (int index = 0; index <= 100; index++)
        text += (index ? " " : "") + std::to_string(index);
    int count = 0;
    split_names(&file_list, text.c_str(), ' ', &count);
    // count tells how many names the text held, not how many were stored: 101 against 100. The
    // last name, "100", is the one dropped, so index 99 holds "99" and index 100 gives a null
    // pointer.
    EXPECT_EQ(count, 101);
    ASSERT_EQ(file_list_count(&file_list), 100);
    EXPECT_STREQ(file_list_get(&file_list, 99), "99");
    EXPECT_EQ(file_list_get(&file_list, 100), nullptr);
}

}  // namespace
