/* Measuring files: lines, print lines after wrapping, the longest line. */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "options/options.h"
#include "platform/api/win16.h"
#include "sources/file_list.h"
#include "sources/measure.h"
#include "tests/support/temp_files.h"

namespace {

// Each test goes through measure_files with a list of one file, so the results are found in the
// job totals and in file_print_lines[0]. The options are whatever the test set before it called
// measure_content.
class MeasureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_default_options();
        file_list_clear(&file_list);
        reset_job_totals();
        longest_line = 0;
    }
    void TearDown() override { file_list_clear(&file_list); }

    /* Writes content to a fresh file and measures it alone, as a job does. */
    void measure_content(const std::string &content)
    {
        std::string path = dir.file("text" + std::to_string(files_written++));
        write_fixture_file(path, content);
        file_list_clear(&file_list);
        file_list_add(&file_list, path.c_str());
        // Measuring only ever raises longest_line. Without this a row with a short line would see
        // the longest line of the row before.
        longest_line = 0;
        measure_files(nullptr, &file_list);
    }

    temp_directory dir;
    int files_written = 0;
};

// Builds runs of characters that take several bytes, which the fill constructor of std::string
// cannot do.
std::string repeated(const std::string &piece, int times)
{
    std::string text;
    for (int index = 0; index < times; index++)
        text += piece;
    return text;
}

// lines counts line ends, plus a last line without one; print_lines counts what these become after
// wrapping; longest is in columns, not bytes, and is taken before wrapping or truncating.
struct measure_row {
    const char *what;        /* the case */
    std::string content;     /* the file's bytes */
    short columns;           /* columns_per_vpage */
    short numbering;         /* line_numbering */
    short tabstop;           /* tabstop */
    short truncate;          /* truncate_long_lines */
    int32_t lines;           /* expected total_lines */
    int32_t print_lines;     /* expected file_print_lines[0] */
    int32_t longest;         /* expected longest_line */
};

TEST_F(MeasureTest, CountsLinesPrintLinesAndTheLongestLine)
{
    const std::string x78(78, 'x');
    /* A line of 8 or 10 columns, the longest, then an empty one, which is not. */
    const std::string x8 = std::string(8, 'x') + "\n\n";
    const std::string x10 = std::string(10, 'x') + "\n\n";
    const measure_row rows[] = {
        /* what                              content                        cols num tab trunc lines print longest */
        {"empty file",                       "",                            80,  0,  5,  0,    0,    0,    0},
        {"one short line",                   "abc\n",                       80,  0,  5,  0,    1,    1,    3},
        {"blank lines",                      "\n\n\n",                      80,  0,  5,  0,    3,    3,    0},
        {"last line without line feed",      "abc\ndefghij",                80,  0,  5,  0,    2,    2,    7},
        {"only a line without line feed",    "abcdef",                      80,  0,  5,  0,    1,    1,    6},
        {"long last line without line feed", std::string(200, 'x'),         80,  0,  5,  0,    1,    3,    200},
        {"truncated last line without one",  std::string(200, 'x'),         80,  0,  5,  1,    1,    1,    200},
        {"last line only a tab",             "a\n\t",                       80,  0,  5,  0,    2,    2,    5},
        {"CR LF is one line end",            x78 + "\r\n",                  80,  0,  5,  0,    1,    1,    78},
        {"CRLF lines",                       "ab\r\ncd\r\n",                80,  0,  5,  0,    2,    2,    2},
        {"lone CRs end lines",               "ab\rcd\re",                   80,  0,  5,  0,    3,    3,    2},
        {"CR-only file",                     "\r\r\r\r",                    80,  0,  5,  0,    4,    4,    0},
        {"two CRs and LF: an empty line",    "a\r\r\nb\n",                  80,  0,  5,  0,    3,    3,    1},
        {"CR ending the file",               "ab\r",                        80,  0,  5,  0,    1,    1,    2},
        {"LF CR: two line ends",             "a\n\rb\n",                    80,  0,  5,  0,    3,    3,    1},
        {"NUL-only file",                    std::string(200, '\0'),        80,  0,  5,  0,    1,    3,    200},
        {"exactly the usable width",         x78 + "\n",                    80,  0,  5,  0,    1,    1,    78},
        {"one column more wraps",            x78 + "x\n",                   80,  0,  5,  0,    1,    2,    79},
        {"200 columns at width 78",          std::string(200, 'x') + "\n",  80,  0,  5,  0,    1,    3,    200},
        {"156 columns at width 78",          std::string(156, 'x') + "\n",  80,  0,  5,  0,    1,    3,    156},
        {"truncating: one print line each",  std::string(200, 'x') + "\n",  80,  0,  5,  1,    1,    1,    200},
        {"numbering leaves 75 columns",      std::string(75, 'x') + "\n",   80,  1,  5,  0,    1,    1,    75},
        {"numbering: 76 columns wrap",       std::string(76, 'x') + "\n",   80,  1,  5,  0,    1,    2,    76},
        {"tab at column 3 reaches 5",        "abc\t\n",                     80,  0,  5,  0,    1,    1,    5},
        {"tab at column 5 reaches 10",       "abcde\t\n",                   80,  0,  5,  0,    1,    1,    10},
        {"tab at column 0 reaches the stop", "\t\n",                        80,  0,  8,  0,    1,    1,    8},
        {"tabs then text",                   "\t\tab\n",                    80,  0,  5,  0,    1,    1,    12},
        {"tab stop 0 is one column",         "a\tb\t\n",                    80,  0,  0,  0,    1,    1,    4},
        {"tab stop 1",                       "a\tb\n",                      80,  0,  1,  0,    1,    1,    3},
        {"negative tab stop is one column",  "a\tb\n",                      80,  0,  -4, 0,    1,    1,    3},
        {"a tab pushes past the width",      std::string(77, 'x') + "\t\n", 80,  0,  5,  0,    1,    2,    80},
        {"1 column: width 1",                "abc\n",                       1,   0,  5,  0,    1,    4,    3},
        {"2 columns: width 1",               "abc\n",                       2,   0,  5,  0,    1,    4,    3},
        {"2 columns, one character",         "a\n",                         2,   0,  5,  0,    1,    1,    1},
        {"5 columns numbered: width 1",      "ab\n",                        5,   1,  5,  0,    1,    3,    2},
        {"3 columns: width 1",               "ab\n",                        3,   0,  5,  0,    1,    3,    2},
        {"negative columns: width 1",        "ab\n",                        -7,  0,  5,  0,    1,    3,    2},
        {"NUL bytes are columns",            std::string("a\0b\0\n", 5),    80,  0,  5,  0,    1,    1,    4},
        {"control bytes are columns",        "\f\x01\x1b\n",                80,  0,  5,  0,    1,    1,    3},
        {"UTF-8 two bytes: one column",      "caf\xC3\xA9\n",               80,  0,  5,  0,    1,    1,    4},
        {"UTF-8 three bytes: one column",    "\xE2\x82\xAC" "5\n",          80,  0,  5,  0,    1,    1,    2},
        {"UTF-8 four bytes: one column",     "\xF0\x9D\x90\x80\n",          80,  0,  5,  0,    1,    1,    1},
        {"Windows-1252 bytes: one each",     "caf\xE9 \xE8\xE0\n",          80,  0,  5,  0,    1,    1,    7},
        {"cut sequence: a column a byte",    "\xE2\x82\n",                  80,  0,  5,  0,    1,    1,    2},
        {"cut sequence ending the file",     "ab\xE4\xB8",                   80,  0,  5,  0,    1,    1,    4},
        {"overlong form: a column a byte",   "\xC0\xAF\n",                  80,  0,  5,  0,    1,    1,    2},
        {"LF inside a cut sequence ends it", "\xE2\n\x82\xAC\n",            80,  0,  5,  0,    2,    2,    2},
        {"80 UTF-8 letters wrap by column",  repeated("\xC3\xA9", 79) + "\n", 80, 0, 5,  0,    1,    2,    79},
        {"wide characters: two columns",     "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\n", 80, 0, 5, 0, 1, 1,  6},
        {"combining marks: no column",       "e\xCC\x81" "a\xCC\x8A\n",       80,  0,  5,  0,    1,    1,    2},
        {"joiner sequence: 2 + 0 + 2",       "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB\n", 80, 0, 5, 0, 1, 1, 4},
        {"39 wide characters fill 78",       repeated("\xE4\xB8\xAD", 39) + "\n", 80, 0, 5, 0,  1,    1,    78},
        {"40 wide characters wrap",          repeated("\xE4\xB8\xAD", 40) + "\n", 80, 0, 5, 0,  1,    2,    80},
        {"wide never straddles the wrap",    repeated("\xE4\xB8\xAD", 4) + "\n", 5,  0,  5,  0,    1,    4,    8},
        {"a wide tab stop counts columns",   "\xE4\xB8\xAD\tx\n",          80,  0,  4,  0,    1,    1,    5},
        /* A line after one of 8 or 10 columns and an empty one, at width 10: bytes
         * that are no valid sequence are a column each, and make the longest line
         * or wrap it. */
        {"strays after a letter",            x8 + "\xC3\xA9" + repeated("\x80", 8) + "\n", 12, 0, 5, 0, 3, 3, 9},
        {"strays, lone CRs ending lines",    std::string(8, 'x') + "\r\r\xC3\xA9" + repeated("\x80", 8) + "\r", 12, 0, 5, 0, 3, 3, 9},
        {"overlong leads and strays",        x8 + repeated("\xC0\x80", 4) + "a\n", 12, 0, 5, 0, 3, 3, 9},
        {"second bytes E0 refuses",          x8 + repeated("\xE0\x80\x80", 3) + "\n", 12, 0, 5, 0, 3, 3, 9},
        {"surrogates",                       x8 + repeated("\xED\xA0\x80", 3) + "\n", 12, 0, 5, 0, 3, 3, 9},
        {"four-byte forms refused",          x8 + repeated("\xF0\x80\x80\x80", 2) + "a\n", 12, 0, 5, 0, 3, 3, 9},
        {"sequences cut by a lead",          x8 + repeated("\xE6\x97", 4) + "a\n", 12, 0, 5, 0, 3, 3, 9},
        {"strays after a wide character",    x8 + "\xE6\x97\xA5" + repeated("\x80", 7) + "\n", 12, 0, 5, 0, 3, 3, 9},
        {"strays wrap the line",             x10 + "\xC3\xA9" + repeated("\x80", 10) + "\n", 12, 0, 5, 0, 3, 4, 11},
        {"a wide one at the wrap moves on",  x10 + "aaaaaaaaa\xE6\x97\xA5\n",   12, 0, 5, 0, 3, 4, 11},
        {"as long as the longest",           x10 + "\xE6\x97\xA5\xE6\x9C\xAC" + repeated("\xCE\xB1", 6) + "\n", 12, 0, 5, 0, 3, 3, 10},
        {"marks under the longest",          x8 + "e" + repeated("\xCC\x81", 9) + "\n", 12, 0, 5, 0, 3, 3, 8},
        /* Runs of 16 to 18 bytes after a line end, their bytes read where they lie. */
        {"sixteen bytes after a line end",   x8 + repeated("\xC3\xA9", 7) + "ab\n", 12, 0, 5, 0, 3, 3, 9},
        {"seventeen bytes after a line end", x8 + "\xE6\x97\xA5" + repeated("\xC3\xA9", 7) + "\n", 12, 0, 5, 0, 3, 3, 9},
        {"eighteen bytes after a line end",  x8 + repeated("\xC3\xA9", 9) + "\n", 12, 0, 5, 0, 3, 3, 9},
        {"a stray first after a line end",   x8 + "\x80" + repeated("\xC3\xA9", 7) + "a\n", 12, 0, 5, 0, 3, 3, 9},
        {"letters cut by a control",         x8 + repeated("\xC3\xA9", 4) + "\x01" + repeated("\xCE\xB1", 4) + "\n", 12, 0, 5, 0, 3, 3, 9},
        {"a stray lead before a letter",     x8 + "\xCE" + repeated("\xCE\xB1", 8) + "\n", 12, 0, 5, 0, 3, 3, 9},
        /* Runs read sixteen bytes at a time with the search for their line end. */
        {"a line end in a vector's second half", x8 + repeated("\xC3\xA9", 4) + "aaaaa\nbbbb\n", 12, 0, 5, 0, 4, 4, 9},
        {"a letter after a line end in a word", x8 + "abcdefghi\n\xC3\xA9\n", 12, 0, 5, 0, 4, 4, 9},
        {"letters over three vectors",       std::string(19, 'x') + "\n\n" + repeated("\xC3\xA9", 20) + "\n", 32, 0, 5, 0, 3, 3, 20},
        {"letters ending the file's bytes",  std::string(9, 'x') + "\n\n" + repeated("\xC3\xA9", 10) + "\n", 32, 0, 5, 0, 3, 3, 10},
        /* 64 vectors of leads that allow 4 each: no bytewise sum may pass 255. */
        {"leads allowing 4 over 1024 bytes", std::string(300, 'x') + "\n\n" + repeated("\xF0\xF0\xF0" "a", 256) + "\n", 1100, 0, 5, 0, 3, 3, 1024},
    };
    for (const measure_row &row : rows) {
        SCOPED_TRACE(row.what);
        set_default_options();
        options.columns_per_vpage = row.columns;
        options.line_numbering = row.numbering;
        options.tabstop = row.tabstop;
        options.truncate_long_lines = row.truncate;
        measure_content(row.content);
        EXPECT_EQ(total_lines, row.lines);
        EXPECT_EQ(measured_files, 1);
        EXPECT_EQ(file_print_lines[0], row.print_lines);
        EXPECT_EQ(longest_line, row.longest);
    }
}

// The options stay at their defaults for these rows: width 78 and tab stops of 5.
struct boundary_row {
    const char *what;        /* the case */
    std::string content;     /* the file's bytes, larger than one 2048-byte read */
    int32_t lines;           /* expected total_lines */
    int32_t print_lines;     /* expected file_print_lines[0] */
    int32_t longest;         /* expected longest_line */
};

// What is open at the end of a read must be carried into the next: the column reached, a CR that
// may have its LF still to come, and the first bytes of a character. If the CR were forgotten, the
// row with CR and LF on either side of the boundary would give 3 lines instead of 2.
TEST_F(MeasureTest, LinesAndCharactersAcrossReadsCountOnce)
{
    // Three and four bytes long but one column wide each, so a character counted twice or by its
    // bytes shows up in longest_line.
    const std::string euro = "\xE2\x82\xAC";
    const std::string math_a = "\xF0\x9D\x90\x80";
    // The runs of 2045 to 2048 letters place the next character right at the boundary. After 2047
    // letters a tab reaches (2047 / 5 + 1) * 5 = 2050. The cut sequence fills bytes 2047 and 2048,
    // and only the line feed in the next read shows that it is incomplete, so its two bytes count
    // as 2046 + 2 columns. In the last row 1366 characters of 3 bytes are split 2+1 at byte 2048
    // and 1+2 at byte 4096.
    const boundary_row rows[] = {
        /* what                                   content                                                  lines print  longest */
        {"a line of 5000 bytes",                  std::string(5000, 'x') + "\n",                           1,    65,    5000},
        {"a line across the first boundary",      std::string(1999, 'a') + "\n" + std::string(100, 'b') + "\n", 2, 26 + 2, 1999},
        {"line feed as the 2048th byte",          std::string(2047, 'a') + "\nbc\n",                       2,    27 + 1, 2047},
        {"line feed as the 2049th byte",          std::string(2048, 'a') + "\nbc\n",                       2,    27 + 1, 2048},
        {"CR as the 2048th byte, LF the 2049th",  std::string(2047, 'a') + "\r\nbc\n",                     2,    27 + 1, 2047},
        {"lone CR as the 2048th byte",            std::string(2047, 'a') + "\rbc\n",                       2,    27 + 1, 2047},
        {"a last line across the boundary",       "ab\n" + std::string(3000, 'c'),                         2,    1 + 39, 3000},
        {"tab as the last byte of a read",          std::string(2047, 'a') + "\t\n",                         1,    1 + 26, 2050},
        {"2-byte letter split 1+1",               std::string(2047, 'a') + "\xC3\xA9\n",                   1,    1 + 26, 2048},
        {"3-byte letter split 1+2",               std::string(2047, 'a') + euro + "\n",                    1,    1 + 26, 2048},
        {"3-byte letter split 2+1",               std::string(2046, 'a') + euro + "\n",                    1,    1 + 26, 2047},
        {"4-byte letter split 1+3",               std::string(2047, 'a') + math_a + "\n",                   1,    1 + 26, 2048},
        {"4-byte letter split 2+2",               std::string(2046, 'a') + math_a + "\n",                   1,    1 + 26, 2047},
        {"4-byte letter split 3+1",               std::string(2045, 'a') + math_a + "\n",                   1,    1 + 26, 2046},
        {"cut sequence before the boundary",      std::string(2046, 'a') + "\xE2\x82" + "\n",              1,    1 + 26, 2048},
        {"letters across the second boundary",    repeated(euro, 1366) + "\n",                             1,    1 + 17, 1366},
    };
    for (const boundary_row &row : rows) {
        SCOPED_TRACE(row.what);
        measure_content(row.content);
        EXPECT_EQ(total_lines, row.lines);
        EXPECT_EQ(file_print_lines[0], row.print_lines);
        EXPECT_EQ(longest_line, row.longest);
    }
}

// A tab needs a mark of its own because its width depends on the column where it stands, which
// changes with the offset.
struct scan_row {
    const char *what;    /* the case */
    std::string bytes;   /* one character, put after a run of plain letters */
    int columns;         /* the columns it adds; -1: a tab (to the next stop of 5) */
    int32_t lines;       /* line feeds in it */
};

/* Plain letters are skipped several at a time: whatever follows them must be
 * found at every place within such a step. */
TEST_F(MeasureTest, EveryCharacterCountsAtEveryOffsetInARun)
{
    // Blank and tilde are the ends of the plain range and the bytes 0x1F and 0x7F lie just outside
    // it, so a limit that is off by one would show here.
    const scan_row rows[] = {
        /* what                     bytes               columns lines */
        {"blank (first plain byte)", " ",                 1,    0},
        {"tilde (last plain byte)",  "~",                 1,    0},
        {"tab",                      "\t",               -1,    0},
        {"line feed",                "\n",                0,    1},
        {"carriage return",          "\r",                0,    1},
        {"CR LF",                    "\r\n",              0,    1},
        {"unit separator 0x1F",      "\x1F",              1,    0},
        {"DEL",                      "\x7F",              1,    0},
        {"Windows-1252 0x80",        "\x80",              1,    0},
        {"Windows-1252 0xFF",        "\xFF",              1,    0},
        {"UTF-8 two bytes",          "\xC3\xA9",          1,    0},
        {"UTF-8 three bytes",        "\xE2\x82\xAC",      1,    0},
        {"UTF-8 four bytes",         "\xF0\x9D\x90\x80",  1,    0},
    };
    for (const scan_row &row : rows) {
        // The offsets run from 0, where no letters come before the character, to 17, which covers
        // every place within steps of up to 16 bytes and goes on into the next.
        for (int offset = 0; offset <= 17; offset++) {
            SCOPED_TRACE(std::string(row.what) + " after " + std::to_string(offset) + " letters");
            set_default_options();
            options.tabstop = 5;
            // The nine letters behind the character show that counting goes on from the right
            // column, and they form a line of their own if the character ends one.
            measure_content(std::string(offset, 'a') + row.bytes + std::string(9, 'b') + "\n");
            // A tab after 7 letters reaches (7 / 5 + 1) * 5 = 10, and with the nine letters behind
            // it the line has 19 columns. For a line end this value is not used.
            const int32_t before = row.columns < 0 ? (offset / 5 + 1) * 5 : offset + row.columns;
            EXPECT_EQ(total_lines, 1 + row.lines);
            // A line end splits the text into lines of offset and 9 columns, and the longer one
            // counts: 9 up to offset 9, then the offset itself.
            EXPECT_EQ(longest_line, row.lines > 0 ? std::max(offset, 9) : before + 9);
        }
    }
}

struct control_free_row {
    const char *what;    /* the case */
    std::string text;    /* the bytes given, all of them */
    int length;          /* expected: the bytes before the first control */
    bool beyond_ascii;   /* expected: a byte of 0x80 or above among those */
};

/* The run before the first control and whether it goes beyond ASCII, wherever the
 * control and the bytes beyond ASCII fall in the steps the text is read in: a byte
 * beyond ASCII after the control never counts, one many bytes before it does. */
TEST(ControlFreeLength, TheRunBeforeTheFirstControlAndWhetherItGoesBeyondAscii)
{
    const std::string letters_15(15, 'a');
    const std::string letters_16(16, 'a');
    const control_free_row rows[] = {
        /* what                                     text                                          length beyond */
        {"empty",                                   "",                                               0, false},
        {"control first",                           "\n" + letters_16 + "\xC3\xA9",                   0, false},
        {"ASCII, no control, 15 bytes",             letters_15,                                      15, false},
        {"ASCII, no control, 33 bytes",             letters_16 + letters_16 + "a",                   33, false},
        {"control last of the first 16",            letters_15 + "\t" + letters_16,                   15, false},
        {"control first of the second 16",          letters_16 + "\r" + letters_15,                   16, false},
        {"beyond ASCII after the control, same 16", "abc\x1F\xC3\xA9" + letters_16,                   3, false},
        {"beyond ASCII before the control, same 16", "ab\xC3\xA9\x01" + letters_16,                   4, true},
        {"beyond ASCII 16 before, control in 3rd 16", "\xFF" + letters_15 + letters_16 + "\n",       32, true},
        {"beyond ASCII in the last byte, no control", letters_16 + letters_15 + "\x80",               32, true},
        {"beyond ASCII in the 8-byte tail",         letters_16 + "abcdefg\xE2\x82\xAC" + "\x02",      26, true},
        {"DEL and the top bit are no controls",     letters_16 + "\x7F\x80\x9F\xA0",                 20, true},
    };
    for (const control_free_row &row : rows) {
        SCOPED_TRACE(row.what);
        bool beyond_ascii = !row.beyond_ascii;
        EXPECT_EQ(control_free_length(row.text.data(), static_cast<int>(row.text.size()), &beyond_ascii), row.length);
        EXPECT_EQ(beyond_ascii, row.beyond_ascii);
    }
}

/* A line of other scripts after a line one column shorter than it, as long as it,
 * or one longer, and an empty line: the longest line is the longer of the two
 * whatever bytes make the second (whole sequences, wide and zero-width ones,
 * sequences cut short or refused, stray continuation bytes); at a width as wide
 * as the longer line no line wraps, and at one column less exactly the longer
 * lines do. The columns expected are those of the characters text_chars steps
 * over. */
TEST_F(MeasureTest, TheLongestLineAndTheWrapWhateverTheBytes)
{
    const char *const pieces[] = {"a", " ", "\xC3\xA9", "\xCC\x81", "\xE6\x97\xA5", "\xE2\x94\x80", "\xE2\x80\x8B",
                                  "\xE0\xA4\x95", "\xED\x95\x9C", "\xF0\x9F\x98\x80", "\xE6\x97", "\xF0\x9F",
                                  "\xF0\x9F\x98", "\xC3", "\x80", "\xBF", "\xC0", "\xC1", "\xE0\x80", "\xED\xA0",
                                  "\xF0\x80", "\xF4\x90", "\xF5", "\xFF"};
    const int piece_count = static_cast<int>(sizeof pieces / sizeof pieces[0]);
    /* Most pieces are of those whose bytes tell their columns exactly (the first
     * ones), so that a line is often as long as its bytes allow at most. */
    const char *const exact_pieces[] = {"a", " ", "\xC3\xA9", "\xE6\x97\xA5", "\xE6\x97", "\x80", "\xBF", "\xC0", "\xC1",
                                        "\xE0\x80", "\xED\xA0", "\xF0\x80"};
    const int exact_piece_count = static_cast<int>(sizeof exact_pieces / sizeof exact_pieces[0]);
    uint32_t seed = 2027;
    auto next = [&seed](int below) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(below));
    };
    for (int sample = 0; sample < 600; sample++) {
        std::string line = "\xC3\xA9";
        for (int count = next(40); count > 0; count--)
            line += next(16) > 0 ? exact_pieces[next(exact_piece_count)] : pieces[next(piece_count)];
        std::vector<TEXT_CHAR> chars(line.size());
        const int count = text_chars(line.data(), static_cast<int>(line.size()), FALSE, chars.data(),
                                     static_cast<int>(chars.size()), nullptr);
        int32_t columns = 0;
        for (int index = 0; index < count; index++)
            columns += chars[static_cast<size_t>(index)].columns;
        for (int32_t before = columns - 1; before <= columns + 1; before++) {
            SCOPED_TRACE(std::to_string(sample) + ": " + std::to_string(columns) + " columns after " +
                         std::to_string(before));
            const int32_t longest = std::max(before, columns);
            for (short width : {static_cast<short>(longest), static_cast<short>(longest - 1)}) {
                set_default_options();
                options.columns_per_vpage = static_cast<short>(width + 2);
                measure_content(std::string(static_cast<size_t>(before), 'x') + "\n\n" + line + "\n");
                EXPECT_EQ(total_lines, 3);
                EXPECT_EQ(longest_line, longest);
                /* A line one column too long takes two print lines (a wide character
                 * that moves on leaves it at most a cell more, from width 3 on). */
                if (width >= 3) {
                    EXPECT_EQ(file_print_lines[0], 3 + (before > width) + (columns > width)) << width;
                }
            }
        }
    }
}

// The length is far beyond what 16 bits can hold, so columns, print lines and pages all have to be
// counted in 32 bits.
TEST_F(MeasureTest, TenMegabyteLineCountsWithOrWithoutItsLineFeed)
{
    const std::string line(10 * 1024 * 1024, 'z');
    // All three endings must give one line: text without a line end still counts, and a line end
    // after it does not begin another, empty line.
    for (const std::string &ending : {std::string(), std::string("\n"), std::string("\r")}) {
        SCOPED_TRACE(static_cast<int>(ending.size()));
        measure_content(line + ending);
        EXPECT_EQ(total_lines, 1);
        EXPECT_EQ(longest_line, 10 * 1024 * 1024);
        // 10485760 columns at width 78 give 10485760 / 78 + 1 = 134432 + 1 print lines.
        EXPECT_EQ(file_print_lines[0], 134433);
        // At the default 66 lines a page, 134433 / 66 + 1 = 2036 + 1 virtual pages.
        EXPECT_EQ(virtual_pages, 2037);
    }
}

}  // namespace

namespace {

// lines and print_lines drift apart here without any wrapping: the lines a form feed skips are
// added to print_lines only.
struct form_feed_measure_row {
    const char *what;          /* the case */
    std::string content;       /* the file's bytes */
    short lines_per_vpage;     /* lines_per_vpage */
    int32_t lines;             /* expected total_lines */
    int32_t print_lines;       /* expected file_print_lines[0]: lines, and those form feeds leave empty */
    int32_t longest;           /* expected longest_line */
};

/* With form feeds ending virtual pages, the lines a form feed leaves empty count
 * as used, so the estimate holds the pages line output fills. */
TEST_F(MeasureTest, FormFeedsEndingVirtualPagesCountThePagesTheyEnd)
{
    const form_feed_measure_row rows[] = {
        /* what                                  content                       per page lines print longest */
        {"within a line",                        "ab\fc\n",                    10,      2,    11,   2},
        {"on a line of its own",                 "a\n\f\nb\n",                 10,      2,    11,   1},
        {"with CR LF line ends",                 "a\r\n\f\r\nb\r\n",           10,      2,    11,   1},
        {"then a lone carriage return",          "a\f\rb",                     10,      2,    11,   1},
        {"a second line end is an empty line",   "a\f\n\nb\n",                 10,      3,    12,   1},
        {"two in a row end one page",            "a\f\fb\n",                   10,      2,    11,   1},
        {"at the start leaves no empty page",    "\fa\n",                      10,      1,    1,    1},
        {"after a full page leaves none",        "a\nb\n\fc\n",                2,       3,    3,    1},
        {"at the end adds no page",              "a\n\f",                      10,      1,    1,    1},
        {"four pages of text",                   "a\fb\fc\fd\n",               66,      4,    199,  1},
    };
    for (const form_feed_measure_row &row : rows) {
        SCOPED_TRACE(row.what);
        set_default_options();
        // Set anew for each row, because set_default_options turns it off again.
        options.form_feeds_end_vpages = 1;
        options.lines_per_vpage = row.lines_per_vpage;
        measure_content(row.content);
        EXPECT_EQ(total_lines, row.lines);
        EXPECT_EQ(file_print_lines[0], row.print_lines);
        // The form feed takes no column and ends the line for this count, so "ab" and "c" are
        // measured apart and give 2.
        EXPECT_EQ(longest_line, row.longest);
    }
}

// With the option at its default a form feed is an ordinary control byte: it takes one column,
// breaks no line and skips nothing, so "a", the form feed and "b" make a single line of 3 columns.
TEST_F(MeasureTest, AFormFeedIsAColumnWhenItEndsNoPage)
{
    measure_content("a\fb\n");
    EXPECT_EQ(total_lines, 1);
    EXPECT_EQ(file_print_lines[0], 1);
    EXPECT_EQ(longest_line, 3);
}

} // namespace
