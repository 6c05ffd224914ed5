/* Jobs printed to PDF (and PostScript) by the built qsheet, read back with pdfinfo
 * and pdftotext: sheets, orientation, page range, captions, line numbers, standard
 * input, names with blanks, several files, missing files and where the output goes. */
#include <gtest/gtest.h>

#include <cstdlib>

#include "qsheet_runner.h"

namespace {

/* The number after "Physical pages: " in an --estimate report, -1 when absent. */
int estimated_sheets(const std::string &report)
{
    // The offset 16 is the length of "Physical pages: ", blank included, so atoi starts at the
    // first digit and stops at whatever follows the number. Changing the label means changing both
    // places.
    size_t at = report.find("Physical pages: ");
    return at == std::string::npos ? -1 : std::atoi(report.c_str() + at + 16);
}

// The expected sheets follow from 66 lines on a virtual page unless -L says otherwise. 300 lines
// take five pages (300 / 66 = 4.5, rounded up), hence five sheets one-up, two four-up and one
// eight-up; 1000 lines at 10 a page take 100 pages, 50 sheets two-up. 265 is one line more than
// four full pages (4 x 66 = 264), so a second sheet is needed for that line alone.
struct sheets_row {
    const char *case_name;
    int lines;                      /* one file of this many short lines */
    std::vector<std::string> args;  /* layout options */
    int sheets;                     /* sheets the text needs */
    bool estimate_exact;            /* the estimate equals them (else it falls short) */
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay beside the
// struct. Without it a failing row would be shown as raw bytes instead of by its name.
void PrintTo(const sheets_row &row, std::ostream *out)
{
    *out << row.case_name;
}

class sheet_counts : public scratch_test, public ::testing::WithParamInterface<sheets_row> {};

// case name, lines, options, sheets needed, estimate exact
const sheets_row sheets_rows[] = {
    {"300_lines_four_up", 300, {"-4"}, 2, true},
    {"300_lines_one_up", 300, {"-1"}, 5, true},
    {"300_lines_eight_up", 300, {"-8"}, 1, true},
    {"66_lines_fill_one_page", 66, {"-1"}, 1, true},
    {"67_lines_take_two", 67, {"-1"}, 2, true},
    {"265_lines_four_up_need_two", 265, {"-4"}, 2, false},
    {"1000_lines_of_10_per_page", 1000, {"-2", "-L", "10"}, 50, true},
};

// Two runs of the same text with the same layout options, one only estimating and one printing,
// are held against the sheet count in the row.
TEST_P(sheet_counts, pdf_holds_every_sheet_the_text_needs)
{
    const sheets_row &row = GetParam();
    put("text.txt", numbered_lines("line", row.lines));
    // The row is const and its options are needed again for the printing run, so each run extends
    // its own copy.
    std::vector<std::string> estimate_args = row.args;
    estimate_args.insert(estimate_args.end(), {"--estimate", "text.txt"});
    qsheet_result estimate = qsheet(estimate_args);
    // A failed estimate ends the test here, with qsheet's own message, because the report compared
    // further down would mean nothing.
    ASSERT_EQ(estimate.exit_status, 0) << estimate.err;

    std::vector<std::string> print_args = row.args;
    print_args.insert(print_args.end(), {"-o", "out.pdf", "text.txt"});
    qsheet_result printed = qsheet(print_args);
    ASSERT_EQ(printed.exit_status, 0) << printed.err;
    EXPECT_EQ(printed.err, "");
    // An unreadable or missing PDF gives -1 pages, which equals no row's count, so this line also
    // catches a document that was never written.
    EXPECT_EQ(read_pdf_facts(in_work("out.pdf")).pages, row.sheets);
    if (row.estimate_exact) {
        EXPECT_EQ(estimated_sheets(estimate.out), row.sheets) << estimate.out;
    } else {
        // For 265 lines four-up the PDF has two sheets and the estimate must stay below that. If
        // estimating becomes exact for such a job, this expectation fails and the row's flag has
        // to change with it.
        EXPECT_LT(estimated_sheets(estimate.out), row.sheets) << estimate.out;
    }
    // Every line is printed, the last one included.
    std::string text = pdf_text(in_work("out.pdf"));
    // The line feed closes the number, so the search for the last line cannot be met by a longer
    // number that merely begins with the same digits.
    EXPECT_NE(text.find("line " + std::to_string(row.lines) + "\n"), std::string::npos);
    // The first check would pass with lines missing in the middle or printed twice; the count does
    // not. It works because no captions are asked for and the blank in "line " occurs once in each
    // printed line.
    EXPECT_EQ(count_of(text, "line "), row.lines);
}

// The lambda turns case_name into the last part of the test's name, as in
// rows/sheet_counts.pdf_holds_every_sheet_the_text_needs/four_up. GoogleTest requires these names
// to be unique within the table and made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(rows, sheet_counts, ::testing::ValuesIn(sheets_rows),
                         [](const auto &row_info) { return std::string(row_info.param.case_name); });

// One set of numbers serves both runs: lines is looked for in the estimate and in the caption,
// sheets in the estimate, the PDF and the caption. The field last must not be null, as the test
// reads its first character. Rows that leave binary out get false.
struct line_end_row {
    const char *case_name;
    std::string content;            /* the one file */
    int lines;                      /* the lines it prints, and the estimate and captions count */
    int sheets;                     /* estimated, and printed */
    const char *last;               /* the last line's text, as pdftotext gives it; empty: blanks only */
    bool binary = false;            /* qsheet takes it for binary: --print-binary */
};

void PrintTo(const line_end_row &row, std::ostream *out)
{
    *out << row.case_name;
}

class line_ends : public scratch_test, public ::testing::WithParamInterface<line_end_row> {};

std::string lone_carriage_returns(int count)
{
    std::string text;
    for (int line = 1; line <= count; line++)
        text += "line " + std::to_string(line) + "\r";
    return text;
}

// case name, content, lines, sheets, last line
const line_end_row line_end_rows[] = {
    {"lone_carriage_returns", lone_carriage_returns(300), 300, 2, "line 300"},
    {"carriage_returns_only", std::string(300, '\r'), 300, 2, ""},
    {"nul_bytes_only", std::string(20000, '\0'), 1, 1, "", true},
    {"no_final_line_feed", numbered_lines("line", 199) + "line 200", 200, 1, "line 200"},
    {"crlf_and_no_final_line_end", "one\r\ntwo\r\nthree", 3, 1, "three"},
};

/* Measuring ends lines where printing does: the estimate, the captions' line
 * count and the sheets printed all describe the same text. */
TEST_P(line_ends, estimate_and_captions_count_what_prints)
{
    const line_end_row &row = GetParam();
    // The content travels as a std::string with its length, so the row made of 20000 NUL bytes is
    // not cut at the first one.
    put("text.txt", row.content);
    // The argument lists below have a fixed place for this option. A text row fills it by
    // repeating --defaults, because an empty string would reach qsheet as an argument of its own.
    const std::string binary = row.binary ? "--print-binary" : "--defaults";
    qsheet_result estimate = qsheet({"--defaults", binary, "--estimate", "text.txt"});
    ASSERT_EQ(estimate.exit_status, 0) << estimate.err;
    // The line feed in front anchors the number: without it a row expecting 1 line would also
    // accept "301 total lines".
    EXPECT_NE(estimate.out.find("\n" + std::to_string(row.lines) + " total lines\n"), std::string::npos) << estimate.out;
    EXPECT_EQ(estimated_sheets(estimate.out), row.sheets) << estimate.out;
    // Both runs share --defaults and the binary option; with different layouts or a different
    // reading of the bytes, the estimate and the printed sheets could not be compared.
    qsheet_result printed = qsheet({"--defaults", binary, "-q", "--captions", "-o", "out.pdf", "text.txt"});
    ASSERT_EQ(printed.exit_status, 0) << printed.err;
    EXPECT_EQ(read_pdf_facts(in_work("out.pdf")).pages, row.sheets);
    std::string text = pdf_text(in_work("out.pdf"));
    // The caption joins both numbers in one string, "Page 1/2 300 actual lines" for the first row,
    // so the sheet total and the line count have to be right together.
    EXPECT_NE(text.find("Page 1/" + std::to_string(row.sheets) + " " + std::to_string(row.lines) + " actual lines"),
              std::string::npos) << text;
    // A row whose last line prints only blanks has no text to look for; its line count and sheets
    // are checked above.
    if (row.last[0] != '\0') {
        EXPECT_NE(text.find(std::string(row.last) + "\n"), std::string::npos) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(rows, line_ends, ::testing::ValuesIn(line_end_rows),
                         [](const auto &row_info) { return std::string(row_info.param.case_name); });

// The text has three virtual pages when form feeds are obeyed. Two-up that is one and a half
// sheets: printing needs 2, while the estimate's whole-number division gives 3 / 2 = 1. With form
// feeds printed as characters the few lines fit on one page, and both numbers are 1.
struct form_feed_row {
    const char *case_name;
    std::vector<std::string> args;  /* options besides -o out.pdf */
    int sheets;                     /* sheets printed */
    int estimated;                  /* sheets estimated: a fraction of a sheet the division
                                       by the pages per sheet leaves is lost */
};

class form_feeds : public scratch_test, public ::testing::WithParamInterface<form_feed_row> {};

// case name, options, sheets, estimated
const form_feed_row form_feed_rows[] = {
    {"end_the_virtual_page", {"-1"}, 3, 3},
    {"two_up_fill_one_sheet_and_a_half", {"-2"}, 2, 1},
    {"printed_as_characters_when_asked", {"-1", "--no-form-feeds"}, 1, 1},
};

TEST_P(form_feeds, start_the_next_virtual_page_and_the_estimate_counts_them)
{
    const form_feed_row &row = GetParam();
    // Two form feeds part the text into three pages. Each part is far shorter than a full page, so
    // only the form feeds can cause a page break.
    put("paged.txt", "page one\n\f\npage two\n\f\npage three\n");
    std::vector<std::string> args = row.args;
    args.insert(args.end(), {"--estimate", "paged.txt"});
    qsheet_result estimate = qsheet(args);
    ASSERT_EQ(estimate.exit_status, 0) << estimate.err;
    EXPECT_EQ(estimated_sheets(estimate.out), row.estimated) << estimate.out;
    // Assigning the row's options again drops --estimate and the file name that were added for the
    // first run.
    args = row.args;
    args.insert(args.end(), {"-o", "out.pdf", "paged.txt"});
    qsheet_result printed = qsheet(args);
    ASSERT_EQ(printed.exit_status, 0) << printed.err;
    EXPECT_EQ(read_pdf_facts(in_work("out.pdf")).pages, row.sheets);
    // Only the last sheet is read, by giving its number as both first and last. Two-up, "page
    // three" must therefore be on sheet 2 and not squeezed onto sheet 1.
    std::string last = pdf_text(in_work("out.pdf"), row.sheets, row.sheets);
    EXPECT_NE(last.find("page three"), std::string::npos) << last;
}

INSTANTIATE_TEST_SUITE_P(rows, form_feeds, ::testing::ValuesIn(form_feed_rows),
                         [](const auto &row_info) { return std::string(row_info.param.case_name); });

// Null and a value are different cases here: null leaves the variable unset or the file unwritten,
// which is how a row lets the next source decide. The second row sets both sources and expects the
// A5 size from PAPERSIZE, not legal from the file.
struct system_paper_row {
    const char *case_name;
    const char *papersize;     /* PAPERSIZE, or null for none */
    const char *paperconf;     /* what the PAPERCONF file in the test's folder holds, or null for no file */
    double width_points;       /* of the sheets made without --paper */
    double height_points;
};

class system_paper : public scratch_test, public ::testing::WithParamInterface<system_paper_row> {};

// case name, PAPERSIZE, PAPERCONF file, width, height
const system_paper_row system_paper_rows[] = {
    {"papersize_letter", "letter", nullptr, 612, 792},
    {"papersize_wins_over_the_file", "a5", "legal\n", 419.5, 595.3},
    {"paperconf_file_legal", nullptr, "legal\n", 612, 1008},
    {"paperconf_file_a_libpaper_size", nullptr, "b5\n", 498.9, 708.7},
    {"neither_the_locale_decides", nullptr, nullptr, 595.3, 841.9},
};

TEST_P(system_paper, a_file_job_takes_the_system_paper)
{
    const system_paper_row &row = GetParam();
    put("text.txt", "text\n");
    std::map<std::string, std::string> env;
    // The test for null is also needed because a std::string cannot be made from a null pointer.
    if (row.papersize)
        env["PAPERSIZE"] = row.papersize;
    if (row.paperconf) {
        // The file has to be in place before qsheet starts. If it could not be written, the run
        // would exercise the case without a file, so the test stops instead. It goes in dir
        // itself, outside the work folder where the job runs.
        ASSERT_TRUE(write_file(dir + "/papersize", row.paperconf));
    }
    // std::nullopt leaves standard input at /dev/null and is passed only to reach the environment
    // argument. -4 keeps the sheet upright, so width and height can be compared in the order the
    // row gives them.
    qsheet_result result = qsheet({"-4", "-o", "out.pdf", "text.txt"}, std::nullopt, env);
    ASSERT_EQ(result.exit_status, 0) << result.err;
    pdf_facts facts = read_pdf_facts(in_work("out.pdf"));
    // One point of tolerance absorbs rounding: A4 is 210 mm wide, 210 / 25.4 x 72 = 595.28 points,
    // against 595.3 in the table. Letter, at 612, is still clearly told apart.
    EXPECT_NEAR(facts.width_points, row.width_points, 1.0);
    EXPECT_NEAR(facts.height_points, row.height_points, 1.0);
}

INSTANTIATE_TEST_SUITE_P(rows, system_paper, ::testing::ValuesIn(system_paper_rows),
                         [](const auto &row_info) { return std::string(row_info.param.case_name); });

// The rows cover the turn a layout brings by itself and the one forced by an option. Two-up lies
// on its side with the usual lines but stands upright with 100 lines a page, and in the last row
// --portrait, given after -r, wins.
struct orientation_row {
    const char *case_name;
    std::vector<std::string> args;  /* layout options */
    bool landscape;                 /* the sheets are wider than high */
};

void PrintTo(const orientation_row &row, std::ostream *out)
{
    *out << row.case_name;
}

class orientations : public scratch_test, public ::testing::WithParamInterface<orientation_row> {};

// case name, options, landscape
const orientation_row orientation_rows[] = {
    {"two_up_66_lines", {"-2"}, true},
    {"two_up_100_lines", {"-2", "-L", "100"}, false},
    {"eight_up_43_lines", {"-8", "-L", "43"}, true},
    {"four_up", {"-4"}, false},
    {"four_up_forced", {"-4", "-r"}, true},
    {"one_up_forced_long", {"-1", "--landscape"}, true},
    {"two_up_portrait_asked", {"-2", "--portrait"}, false},
    {"landscape_then_portrait", {"-4", "-r", "--portrait"}, false},
};

TEST_P(orientations, sheets_turn_as_the_layout_asks)
{
    // 40 lines fit on one virtual page in all the rows, the shortest page asked for being 43
    // lines. Each job is thus a single sheet, and the size pdfinfo reports for page 1 describes
    // the whole document.
    put("text.txt", numbered_lines("line", 40));
    std::vector<std::string> args = GetParam().args;
    args.insert(args.end(), {"-o", "out.pdf", "text.txt"});
    qsheet_result result = qsheet(args);
    ASSERT_EQ(result.exit_status, 0) << result.err;
    pdf_facts facts = read_pdf_facts(in_work("out.pdf"));
    ASSERT_EQ(facts.pages, 1);
    // Comparing two booleans checks both directions with one line: a sheet that is wider than high
    // fails a row expecting upright, and the reverse. The streamed size shows which way it went
    // wrong.
    EXPECT_EQ(facts.width_points > facts.height_points, GetParam().landscape)
        << facts.width_points << " x " << facts.height_points;
}

INSTANTIATE_TEST_SUITE_P(rows, orientations, ::testing::ValuesIn(orientation_rows),
                         [](const auto &row_info) { return std::string(row_info.param.case_name); });

// Sizes in points are inches times 72 or millimetres / 25.4 x 72: 100x150mm gives 283.5 by 425.2.
// They are for the upright sheet, so a row only works with a layout that does not turn the paper.
struct paper_row {
    const char *case_name;
    const char *paper;      /* given to --paper */
    double width_points;    /* portrait sheet */
    double height_points;
};

void PrintTo(const paper_row &row, std::ostream *out)
{
    *out << row.case_name;
}

class papers : public scratch_test, public ::testing::WithParamInterface<paper_row> {};

// case name, --paper, width and height in points
const paper_row paper_rows[] = {
    {"a4", "a4", 595.3, 841.9},
    {"b5_from_libpaper", "b5", 498.9, 708.7},
    {"executive_upper_case", "Executive", 522, 756},
    {"own_size_in_mm", "100x150mm", 283.5, 425.2},
    {"own_size_decimal", "105.5x148mm", 299.1, 419.5},
    {"letter", "letter", 612, 792},
    {"legal", "legal", 612, 1008},
    {"a3", "a3", 841.9, 1190.6},
    {"a5", "a5", 419.5, 595.3},
};

TEST_P(papers, sheets_have_the_size_asked_for)
{
    put("text.txt", "text\n");
    // Four-up is chosen because it prints upright, which the table's order of width and height
    // relies on.
    qsheet_result result = qsheet({"-4", "--paper", GetParam().paper, "-o", "out.pdf", "text.txt"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    pdf_facts facts = read_pdf_facts(in_work("out.pdf"));
    // The tolerance is tight enough to notice lost decimals: 105.5 mm is 299.1 points, while 105
    // mm would be 297.6, more than one point off.
    EXPECT_NEAR(facts.width_points, GetParam().width_points, 1.0);
    EXPECT_NEAR(facts.height_points, GetParam().height_points, 1.0);
}

INSTANTIATE_TEST_SUITE_P(rows, papers, ::testing::ValuesIn(paper_rows),
                         [](const auto &row_info) { return std::string(row_info.param.case_name); });

// Adds nothing to scratch_test; it gives the tests that need no table a common suite name, each
// still with a scratch directory of its own.
class pdf_output : public scratch_test {};

// The output field repeats the name given after -o in args, and the two must agree, since the test
// looks for the document under output.
struct queue_only_row {
    const char *case_name;
    std::vector<std::string> args;  /* the options, the output among them */
    std::string output;             /* the file written, "-" standard output */
    const char *magic;              /* how the document written begins */
    std::string err;                /* all of standard error */
};

void PrintTo(const queue_only_row &row, std::ostream *out)
{
    *out << row.case_name;
}

class queue_only_options : public scratch_test, public ::testing::WithParamInterface<queue_only_row> {};

// This has to stay above the table that builds its messages from it: objects at namespace scope
// are initialized in the order they are defined, so a table placed first would read a string not
// yet constructed.
const std::string queue_only_said = "qsheet: copies and sides apply only when printing to a queue; ";

// case name, options, output, its beginning, standard error
const queue_only_row queue_only_rows[] = {
    {"copies_to_a_pdf", {"-n", "2", "-o", "f.pdf"}, "f.pdf", "%PDF-",
     queue_only_said + "f.pdf gets one copy, one-sided\n"},
    {"sides_to_postscript", {"-s", "two-sided-long-edge", "-o", "f.ps"}, "f.ps", "%!PS-",
     queue_only_said + "f.ps gets one copy, one-sided\n"},
    {"duplex_and_copies_said_once_even_quiet", {"-q", "--duplex", "-#", "3", "-o", "f.pdf"}, "f.pdf", "%PDF-",
     queue_only_said + "f.pdf gets one copy, one-sided\n"},
    {"copies_to_standard_output", {"--copies=2", "-o", "-"}, "-", "%PDF-",
     queue_only_said + "standard output gets one copy, one-sided\n"},
    {"one_copy_one_side_is_what_a_file_gets", {"-n", "1", "-s", "one-sided", "-o", "f.pdf"}, "f.pdf", "%PDF-", ""},
    {"job_options_to_a_pdf", {"--option", "media=A5", "--option=ColorModel=Gray", "-o", "f.pdf"}, "f.pdf", "%PDF-",
     "qsheet: job options (--option) apply only when printing to a queue; f.pdf is written without them\n"},
    {"copies_and_a_job_option_to_postscript", {"-n", "2", "--option", "media=A5", "-o", "f.ps"}, "f.ps", "%!PS-",
     "qsheet: copies, sides and job options (--option) apply only when printing to a queue; "
     "f.ps gets one copy, one-sided, without the options\n"},
};

// Queue settings on a file job are no error: the run must succeed, write the document and say what
// it left out.
TEST_P(queue_only_options, queue_settings_of_a_file_are_said_to_be_ignored)
{
    const queue_only_row &row = GetParam();
    put("text.txt", numbered_lines("line", 30));
    std::vector<std::string> args = row.args;
    args.push_back("text.txt");
    qsheet_result result = qsheet(args);
    // Not an ASSERT, so that a wrong exit code still lets the message and the document be checked
    // in the same run.
    EXPECT_EQ(result.exit_status, 0);
    // The whole of standard error is compared, not searched. That is what proves the notice comes
    // once when two settings are ignored, comes in spite of -q, and stays away when the settings
    // ask for what a file gets anyway.
    EXPECT_EQ(result.err, row.err);
    // A file that cannot be read becomes an empty text, which then fails the check of the
    // beginning below instead of throwing.
    std::string written = row.output == "-" ? result.out : read_file(in_work(row.output)).value_or("");
    // rfind with position 0 can match only at the start, so this is a prefix test: 0 when the
    // document begins with magic, npos otherwise.
    EXPECT_EQ(written.rfind(row.magic, 0), 0u) << "the document was not written";
}

INSTANTIATE_TEST_SUITE_P(rows, queue_only_options, ::testing::ValuesIn(queue_only_rows),
                         [](const auto &row_info) { return std::string(row_info.param.case_name); });

TEST_F(pdf_output, page_range_prints_those_sheets_with_their_numbers)
{
    put("long.txt", numbered_lines("line", 330)); // five sheets of 66 lines, one page each
    qsheet_result result = qsheet({"-1", "--captions", "--pages", "2-3", "-o", "out.pdf", "long.txt"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    ASSERT_EQ(read_pdf_facts(in_work("out.pdf")).pages, 2);
    // pdf_text counts pages within the file written, so its page 1 is sheet 2 of the job.
    std::string first = pdf_text(in_work("out.pdf"), 1, 1);
    std::string second = pdf_text(in_work("out.pdf"), 2, 2);
    // The caption keeps the numbering of the whole job; a count of printed sheets would read 1/2
    // here.
    EXPECT_NE(first.find("long.txt: Page 2/5"), std::string::npos) << first;
    EXPECT_NE(first.find("line 67\n"), std::string::npos);
    EXPECT_EQ(first.find("line 66\n"), std::string::npos);
    EXPECT_NE(second.find("long.txt: Page 3/5"), std::string::npos) << second;
    EXPECT_NE(second.find("line 198\n"), std::string::npos);
    EXPECT_EQ(second.find("line 199\n"), std::string::npos);
}

TEST_F(pdf_output, open_ended_range_runs_to_the_last_sheet)
{
    put("long.txt", numbered_lines("line", 330));
    qsheet_result result = qsheet({"-1", "--pages", "4-", "-o", "out.pdf", "long.txt"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    // 330 lines make five sheets, so "4-" leaves sheets 4 and 5.
    EXPECT_EQ(read_pdf_facts(in_work("out.pdf")).pages, 2);
    EXPECT_NE(pdf_text(in_work("out.pdf")).find("line 330\n"), std::string::npos);
}

TEST_F(pdf_output, range_ending_beyond_the_job_runs_to_its_last_sheet)
{
    put("long.txt", numbered_lines("line", 330));
    // The range is cut to 4-5 without complaint, since part of it exists. The next test covers a
    // range that misses the job altogether, which is a failure.
    qsheet_result result = qsheet({"-1", "--captions", "--pages", "4-9", "-o", "out.pdf", "long.txt"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    ASSERT_EQ(read_pdf_facts(in_work("out.pdf")).pages, 2);
    EXPECT_NE(pdf_text(in_work("out.pdf"), 1, 1).find("long.txt: Page 4/5"), std::string::npos);
    EXPECT_NE(pdf_text(in_work("out.pdf"), 2, 2).find("line 330\n"), std::string::npos);
}

TEST_F(pdf_output, range_beyond_the_job_prints_nothing_and_says_so)
{
    put("long.txt", numbered_lines("line", 330));
    qsheet_result result = qsheet({"-1", "--pages", "7-9", "-o", "out.pdf", "long.txt"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.err, "qsheet: The job has 5 sheets; pages 7 to 9 name none of them, so nothing was printed\n");
    // The run must not leave an empty or partial document under the name asked for.
    EXPECT_FALSE(file_exists(in_work("out.pdf")));
}

TEST_F(pdf_output, captions_name_file_sheet_lines_and_time)
{
    put("notes.txt", numbered_lines("line", 100));
    qsheet_result result = qsheet({"-1", "--captions", "--comment", "draft for review", "-o", "out.pdf", "notes.txt"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    // The second sheet is read, so the captions are shown to continue past the first. 100 lines
    // make 66 on sheet 1 and 34 on sheet 2.
    std::string text = pdf_text(in_work("out.pdf"), 2, 2);
    // SOURCE_DATE_EPOCH 1700000000 is 14 November 2023, 22:13:20 UTC.
    EXPECT_NE(text.find("notes.txt: Page 2/2"), std::string::npos) << text;
    // The count is that of the whole file, not the 34 lines on this sheet.
    EXPECT_NE(text.find("100 actual lines"), std::string::npos) << text;
    EXPECT_NE(text.find("Printed at 14/11/23 22:13"), std::string::npos) << text;
    EXPECT_NE(text.find("draft for review"), std::string::npos) << text;
}

TEST_F(pdf_output, no_captions_unless_asked)
{
    put("notes.txt", numbered_lines("line", 10));
    qsheet_result result = qsheet({"-o", "out.pdf", "notes.txt"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    // Ten lines make one sheet, so a caption, had it been printed, would contain exactly "Page
    // 1/1".
    EXPECT_EQ(pdf_text(in_work("out.pdf")).find("Page 1/1"), std::string::npos);
}

TEST_F(pdf_output, line_numbers_restart_with_each_file)
{
    put("a.txt", "alpha\nbeta\n");
    put("b.txt", "gamma\n");
    // One-up puts each file on a sheet of its own, so the numbers of one file do not share a text
    // line with those of the other.
    qsheet_result result = qsheet({"-1", "-C", "-o", "out.pdf", "a.txt", "b.txt"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    std::string text = pdf_text(in_work("out.pdf"));
    EXPECT_NE(text.find("1: alpha\n"), std::string::npos) << text;
    EXPECT_NE(text.find("2: beta\n"), std::string::npos) << text;
    EXPECT_NE(text.find("1: gamma\n"), std::string::npos) << text;

    // --no-line-numbers comes after -C and must undo it. The output gets another name so the first
    // document cannot be read by mistake.
    result = qsheet({"-1", "-C", "--no-line-numbers", "-o", "plain.pdf", "a.txt"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(pdf_text(in_work("plain.pdf")).find("1: alpha"), std::string::npos);
}

TEST_F(pdf_output, every_file_starts_on_a_fresh_virtual_page)
{
    put("a.txt", "first file\n");
    put("b.txt", "second file\n");
    put("c.txt", "third file\n");
    // One virtual page per sheet: each file takes its own sheet.
    qsheet_result result = qsheet({"-1", "--captions", "-o", "one.pdf", "a.txt", "b.txt", "c.txt"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    ASSERT_EQ(read_pdf_facts(in_work("one.pdf")).pages, 3);
    // The title in a caption is the current file's name and the number of other files in the job,
    // so it changes from a.txt+2 to b.txt+2 while the sheet number runs on through the whole job.
    EXPECT_NE(pdf_text(in_work("one.pdf"), 1, 1).find("a.txt+2: Page 1/"), std::string::npos);
    EXPECT_NE(pdf_text(in_work("one.pdf"), 2, 2).find("second file"), std::string::npos);
    EXPECT_EQ(pdf_text(in_work("one.pdf"), 2, 2).find("first file"), std::string::npos);
    EXPECT_NE(pdf_text(in_work("one.pdf"), 2, 2).find("b.txt+2: Page 2/"), std::string::npos);
    EXPECT_NE(pdf_text(in_work("one.pdf"), 3, 3).find("third file"), std::string::npos);
    // Four virtual pages per sheet: all three on one sheet, side by side or below.
    result = qsheet({"-4", "-o", "four.pdf", "a.txt", "b.txt", "c.txt"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(read_pdf_facts(in_work("four.pdf")).pages, 1);
    std::string text = pdf_text(in_work("four.pdf"));
    // find gives positions in the extracted text, so the comparison checks that the files keep the
    // order of the command line.
    EXPECT_LT(text.find("first file"), text.find("third file"));
    EXPECT_NE(text.find("second file"), std::string::npos);
}

TEST_F(pdf_output, missing_file_among_good_ones)
{
    put("a.txt", "from a\n");
    put("c.txt", "from c\n");
    // The missing file stands between two good ones, so the run has to go on after the failure to
    // print c.txt, and still report it in the exit status.
    qsheet_result result = qsheet({"-1", "-o", "out.pdf", "a.txt", "missing.txt", "c.txt"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.err, "qsheet: missing.txt: No such file or directory\n");
    std::string text = pdf_text(in_work("out.pdf"));
    EXPECT_NE(text.find("from a"), std::string::npos);
    EXPECT_NE(text.find("from c"), std::string::npos);
    // One sheet for each readable file: the missing one leaves no blank sheet behind.
    EXPECT_EQ(read_pdf_facts(in_work("out.pdf")).pages, 2);
}

TEST_F(pdf_output, no_readable_file_makes_no_document)
{
    ASSERT_EQ(mkdir(in_work("folder").c_str(), 0700), 0);
    // Without -o the document would be named after the title, here gone.txt+1.pdf: the first name
    // plus one more file. That is the name checked for at the end.
    qsheet_result result = qsheet({"gone.txt", "folder"});
    EXPECT_EQ(result.exit_status, 1);
    // Each file is reported in the order given, followed by one closing line that appears because
    // nothing is left. With a.txt readable in the next test, only the folder's own message is
    // expected.
    EXPECT_EQ(result.err,
              "qsheet: gone.txt: No such file or directory\n"
              "qsheet: folder: Is a directory\n"
              "qsheet: no file left to print; nothing was printed\n");
    EXPECT_FALSE(file_exists(in_work("gone.txt+1.pdf")));
}

TEST_F(pdf_output, a_directory_given_as_a_file_is_a_failure)
{
    put("a.txt", "from a\n");
    ASSERT_EQ(mkdir(in_work("folder").c_str(), 0700), 0);
    qsheet_result result = qsheet({"-o", "out.pdf", "a.txt", "folder"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.err, "qsheet: folder: Is a directory\n");
    EXPECT_NE(pdf_text(in_work("out.pdf")).find("from a"), std::string::npos);
}

TEST_F(pdf_output, file_name_with_blanks)
{
    put("My notes.txt", "notes with blanks in their name\n");
    // Both names are single elements of the argument list and need no quoting; the blanks reach
    // qsheet as part of the name.
    qsheet_result result = qsheet({"--captions", "-o", "my out.pdf", "My notes.txt"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    std::string text = pdf_text(in_work("my out.pdf"));
    EXPECT_NE(text.find("notes with blanks in their name"), std::string::npos);
    EXPECT_NE(text.find("My notes.txt: Page 1/1"), std::string::npos) << text;
}

TEST_F(pdf_output, standard_input_is_titled_and_its_copy_removed)
{
    // With no file named, the job comes from standard input, passed here as the second argument.
    qsheet_result result = qsheet({"--captions", "-o", "out.pdf"}, numbered_lines("piped", 70));
    ASSERT_EQ(result.exit_status, 0) << result.err;
    std::string text = pdf_text(in_work("out.pdf"));
    EXPECT_NE(text.find("Standard input: Page 1/1"), std::string::npos) << text;
    EXPECT_NE(text.find("piped 70\n"), std::string::npos);
    // qsheet keeps the piped text in a temporary file while it works; the temporary directory must
    // be empty once the run is over.
    EXPECT_TRUE(leftover_temporary_files().empty());
}

TEST_F(pdf_output, standard_input_among_files_keeps_its_place_and_title)
{
    put("a.txt", "from a\n");
    put("c.txt", "from c\n");
    // "-" marks where the piped text goes among the files. One-up gives it sheet 2 of 3, and in
    // the caption it counts as a file like the others, hence "+2".
    qsheet_result result = qsheet({"-1", "--captions", "-o", "out.pdf", "a.txt", "-", "c.txt"}, std::string("piped\n"));
    ASSERT_EQ(result.exit_status, 0) << result.err;
    ASSERT_EQ(read_pdf_facts(in_work("out.pdf")).pages, 3);
    std::string second = pdf_text(in_work("out.pdf"), 2, 2);
    EXPECT_NE(second.find("piped"), std::string::npos) << second;
    EXPECT_NE(second.find("Standard input+2: Page 2/3"), std::string::npos) << second;
    EXPECT_NE(pdf_text(in_work("out.pdf"), 3, 3).find("c.txt+2: Page 3/3"), std::string::npos);
    EXPECT_TRUE(leftover_temporary_files().empty());
}

TEST_F(pdf_output, no_output_named_and_no_print_server_writes_title_pdf)
{
    ASSERT_EQ(mkdir(in_work("sub").c_str(), 0700), 0);
    put("sub/a.txt", "from a\n");
    put("b.txt", "from b\n");
    // The title takes the last part of the path, so the PDF is a.txt+1.pdf in the current
    // directory and not in sub. The expected message relies on the run finding no default print
    // queue.
    qsheet_result result = qsheet({"sub/a.txt", "b.txt"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.err, "qsheet: no default print queue; writing a.txt+1.pdf\n");
    EXPECT_EQ(read_pdf_facts(in_work("a.txt+1.pdf")).pages, 1);

    // -q drops the notice but not the fallback: the PDF is still written, named after the title
    // given to standard input, with no "+" because it is the only one.
    result = qsheet({"-q"}, std::string("piped\n"));
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_NE(pdf_text(in_work("Standard input.pdf")).find("piped"), std::string::npos);
}

TEST_F(pdf_output, postscript_when_the_name_ends_in_ps)
{
    put("a.txt", "from a\n");
    qsheet_result result = qsheet({"-o", "out.ps", "a.txt"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    // An unreadable file gives an empty text here, and rfind then returns npos, so a missing
    // document fails too.
    EXPECT_EQ(read_file(in_work("out.ps")).value_or("").rfind("%!PS", 0), 0u);
}

TEST_F(pdf_output, dash_writes_pdf_to_standard_output)
{
    put("a.txt", "from a\n");
    qsheet_result result = qsheet({"-o", "-", "a.txt"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    // The document must begin at the first byte, so any notice printed to standard output ahead of
    // it would fail here.
    EXPECT_EQ(result.out.rfind("%PDF-", 0), 0u);
    // pdf_text reads from a path, so the captured bytes are saved first; reading them back shows
    // the stream was complete, not just well begun.
    ASSERT_TRUE(write_file(in_work("copy.pdf"), result.out));
    EXPECT_NE(pdf_text(in_work("copy.pdf")).find("from a"), std::string::npos);
}

TEST_F(pdf_output, unwritable_output_fails_the_run)
{
    put("a.txt", "from a\n");
    // The parent directories do not exist, and the run is expected to fail rather than create
    // them. Only the prefix and the file's name are looked for, leaving the reason's wording open.
    qsheet_result result = qsheet({"-o", "no/such/dir/out.pdf", "a.txt"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.err.find("qsheet: "), std::string::npos);
    EXPECT_NE(result.err.find("out.pdf"), std::string::npos) << result.err;
}

// A non-empty said must contain "Noto Sans": it only holds the place of the family that the test
// puts there at run time.
struct face_row {
    const char *case_name;
    const char *face;       /* given to -f */
    const char *said;       /* standard error */
};

class faces : public scratch_test, public ::testing::WithParamInterface<face_row> {};

// case name, face, standard error
const face_row face_rows[] = {
    {"installed", "DejaVu Sans Mono", ""},
    {"mapped_by_the_system", "Arial", ""},
    {"unknown", "Courier10", "qsheet: no face \"Courier10\"; printing with \"Noto Sans\"\n"},
    {"a_style_in_the_name", "DejaVu Sans Mono:bold", "qsheet: no face \"DejaVu Sans Mono:bold\"; printing with \"Noto Sans\"\n"},
};

/* The family fontconfig falls back on is the system's choice: the test learns it
 * from fontconfig and expects it in the message. */
TEST_P(faces, a_face_fontconfig_does_not_know_is_named_beside_the_one_printed)
{
    const face_row &row = GetParam();
    // Asking for a face the system lacks makes fc-match answer with its fallback, and family[0]
    // takes just the first of that font's names. This answer serves both rows that expect a
    // message.
    std::string last_resort = run_program("fc-match", {"-f", "%{family[0]}", "Courier10"}).out;
    std::string said = row.said;
    // 9 is the length of "Noto Sans". If a row's text lacked it, find would return npos and
    // replace would throw std::out_of_range.
    if (!said.empty())
        said.replace(said.find("Noto Sans"), 9, last_resort);
    put("text.txt", "text\n");
    // -q is given, yet the message about the face is still expected: quiet does not cover a font
    // other than the one asked for.
    qsheet_result result = qsheet({"-q", "-f", row.face, "-o", "out.pdf", "text.txt"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.err, said);
    // An unknown face is not a failure: the exit status is 0 and the one sheet is printed in the
    // substitute.
    EXPECT_EQ(read_pdf_facts(in_work("out.pdf")).pages, 1);
}

INSTANTIATE_TEST_SUITE_P(rows, faces, ::testing::ValuesIn(face_rows),
                         [](const auto &row_info) { return std::string(row_info.param.case_name); });

} // namespace
