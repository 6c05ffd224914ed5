/* --estimate measures the files as a job does and reports the Confirm dialog's
 * totals, with the pages also to two decimals; nothing is printed. */
#include <gtest/gtest.h>

#include "qsheet_runner.h"

namespace {

// One run of qsheet per row. The tables fill the members by position, so a new member belongs at
// the end or in every row.
struct estimate_row {
    const char *case_name;
    std::vector<std::string> files;   /* contents, written as f0.txt, f1.txt, ... */
    std::vector<std::string> args;    /* options given besides -E --defaults */
    // Compared as a whole, so an extra line fails too. Fractions are cut at two decimals, not
    // rounded: 100 lines at 66 to a page are 1.515 pages, shown as 1.51, and a quarter of that,
    // 0.378 of a sheet, is shown as 0.37.
    const char *report;               /* the whole report on standard output */
};

// GoogleTest finds this function through the namespace of its argument, so it must stay beside the
// struct; without it a failing row would be shown as raw bytes.
void PrintTo(const estimate_row &row, std::ostream *out)
{
    *out << row.case_name;
}

class estimates : public scratch_test, public ::testing::WithParamInterface<estimate_row> {};

const std::string hundred_lines = numbered_lines("short line", 100);

// case name, file contents, options, report
const estimate_row estimate_rows[] = {
    {"one_file_of_100_lines", {hundred_lines}, {},
     "1 files selected\n100 total lines\nLongest line: 14 characters\nVirtual pages: 2 (1.51)\nPhysical pages: 1 (0.37)\n"},
    {"three_files_of_66_lines",
     {numbered_lines("a", 66), numbered_lines("b", 66), numbered_lines("c", 66)}, {},
     "3 files selected\n198 total lines\nLongest line: 4 characters\nVirtual pages: 6 (3.00)\nPhysical pages: 1 (0.75)\n"},
    {"nine_files_of_10_lines",
     {numbered_lines("a", 10), numbered_lines("b", 10), numbered_lines("c", 10), numbered_lines("d", 10),
      numbered_lines("e", 10), numbered_lines("f", 10), numbered_lines("g", 10), numbered_lines("h", 10),
      numbered_lines("i", 10)},
     {},
     "9 files selected\n90 total lines\nLongest line: 4 characters\nVirtual pages: 9 (8.15)\nPhysical pages: 3 (2.03)\n"},
    {"empty_file_between_two", {hundred_lines, "", hundred_lines}, {},
     "3 files selected\n200 total lines\nLongest line: 14 characters\nVirtual pages: 5 (3.51)\nPhysical pages: 1 (0.87)\n"},
    {"line_of_200_columns_wraps_twice", {std::string(200, 'w') + "\n"}, {},
     "1 files selected\n1 total lines\nLongest line: 200 characters\nVirtual pages: 1 (0.04)\nPhysical pages: 1 (0.01)\n"},
    {"truncation_takes_one_line", {std::string(200, 'w') + "\n"}, {"--truncate"},
     "1 files selected\n1 total lines\nLongest line: 200 characters\nVirtual pages: 1 (0.01)\nPhysical pages: 1 (0.00)\n"},
    {"line_numbers_narrow_the_line", {std::string(76, 'n') + "\n"}, {"-C"},
     "1 files selected\n1 total lines\nLongest line: 76 characters\nVirtual pages: 1 (0.03)\nPhysical pages: 1 (0.00)\n"},
    {"without_numbers_76_columns_fit", {std::string(76, 'n') + "\n"}, {},
     "1 files selected\n1 total lines\nLongest line: 76 characters\nVirtual pages: 1 (0.01)\nPhysical pages: 1 (0.00)\n"},
    {"265_lines_two_up", {numbered_lines("l", 265)}, {"-2"},
     "1 files selected\n265 total lines\nLongest line: 5 characters\nVirtual pages: 5 (4.01)\nPhysical pages: 2 (2.00)\n"},
    {"265_lines_four_up_loses_the_fraction", {numbered_lines("l", 265)}, {"-4"},
     "1 files selected\n265 total lines\nLongest line: 5 characters\nVirtual pages: 5 (4.01)\nPhysical pages: 1 (1.00)\n"},
    {"tab_at_3_reaches_5", {"abc\tx\n"}, {"-T", "5"},
     "1 files selected\n1 total lines\nLongest line: 6 characters\nVirtual pages: 1 (0.01)\nPhysical pages: 1 (0.00)\n"},
    {"last_line_without_line_feed", {"one\ntwo\nthe unended last line"}, {},
     "1 files selected\n3 total lines\nLongest line: 21 characters\nVirtual pages: 1 (0.04)\nPhysical pages: 1 (0.01)\n"},
    {"lines_ended_by_lone_carriage_returns", {[] {
         // No line feed occurs in this text, so each carriage return has to end a line by itself:
         // 300 lines / 66 = 4.54 pages.
         std::string text;
         for (int line = 0; line < 300; line++)
             text += "x\r";
         return text;
     }()},
     {},
     "1 files selected\n300 total lines\nLongest line: 1 characters\nVirtual pages: 5 (4.54)\nPhysical pages: 2 (1.13)\n"},
    {"carriage_return_line_feed_is_one_line_end", {std::string(78, 'c') + "\r\n"}, {},
     "1 files selected\n1 total lines\nLongest line: 78 characters\nVirtual pages: 1 (0.01)\nPhysical pages: 1 (0.00)\n"},
    {"nul_bytes_only", {std::string(20000, '\0')}, {"--print-binary"},
     "1 files selected\n1 total lines\nLongest line: 20000 characters\nVirtual pages: 4 (3.89)\nPhysical pages: 1 (0.97)\n"},
    {"fewer_lines_per_page", {hundred_lines}, {"-L", "10", "-1"},
     "1 files selected\n100 total lines\nLongest line: 14 characters\nVirtual pages: 11 (10.00)\nPhysical pages: 10 (10.00)\n"},
};

TEST_P(estimates, report_the_dialog_totals)
{
    const estimate_row &row = GetParam();
    std::vector<std::string> args = {"--estimate", "--defaults"};
    // The row's options go in before the files, and the files follow in the order of their index.
    args.insert(args.end(), row.args.begin(), row.args.end());
    for (size_t i = 0; i < row.files.size(); i++)
        args.push_back(put("f" + std::to_string(i) + ".txt", row.files[i]));
    qsheet_result result = qsheet(args);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, row.report);
    // Whatever the measuring writes for itself must be gone when the run ends.
    EXPECT_TRUE(leftover_temporary_files().empty());
}

// The case name ends the full test name, as in
// rows/estimates.report_the_dialog_totals/one_file_of_100_lines, so it must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(rows, estimates, ::testing::ValuesIn(estimate_rows),
                         [](const auto &row_info) { return std::string(row_info.param.case_name); });

// The tests below take no row, so they need a fixture without a parameter.
class estimate : public scratch_test {};

TEST_F(estimate, a_missing_file_is_reported_and_fails_the_run)
{
    put("a.txt", hundred_lines);
    qsheet_result result = qsheet({"--estimate", "--defaults", "a.txt", "missing.txt"});
    // One unreadable file is enough to fail the run, even though the other file is still measured
    // and reported.
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.err, "qsheet: missing.txt: No such file or directory\n");
    // The estimate is of what prints: the file left out is not counted.
    EXPECT_EQ(result.out.rfind("1 files selected\n100 total lines\n", 0), 0u) << result.out;
}

TEST_F(estimate, standard_input_is_measured_and_its_copy_removed)
{
    // No file is named here, so qsheet measures the text it gets on standard input, given as the
    // second argument.
    qsheet_result result = qsheet({"--estimate", "--defaults"}, hundred_lines);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.out.rfind("1 files selected\n100 total lines\n", 0), 0u) << result.out;
    EXPECT_TRUE(leftover_temporary_files().empty());
}

TEST_F(estimate, a_report_that_cannot_be_written_fails_the_run)
{
    put("a.txt", hundred_lines);
    qsheet_run run;
    // A shell is needed for the redirection to /dev/full, where every write fails for want of
    // space. The argument after the script becomes $0, which spares quoting the program's path
    // inside it, and exec puts qsheet in the shell's place, so the exit status and messages
    // checked below are its own.
    run.program = "sh";
    run.args = {"-c", "exec \"$0\" --estimate a.txt >/dev/full", QS_BINARY_DIR "/qsheet"};
    run.directory = work;
    // This run is put together by hand and has no --defaults, so the configuration and temporary
    // directories are pointed at the fixture's own.
    run.env = {{"XDG_CONFIG_HOME", config}, {"TMPDIR", temporary}};
    qsheet_result result = run_qsheet(run);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.err, "qsheet: cannot write to standard output\n");
}

TEST_F(estimate, writes_no_output_file)
{
    put("a.txt", hundred_lines);
    qsheet_result result = qsheet({"--estimate", "--defaults", "-o", "out.pdf", "a.txt"});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_FALSE(file_exists(in_work("out.pdf")));
    // The name formed from the input file must not appear either.
    EXPECT_FALSE(file_exists(in_work("a.txt.pdf")));
}

} // namespace
