/* Values out of range and arguments qsheet does not understand are refused before
 * anything is read, printed or saved; the limits at their edges are accepted. */
#include <gtest/gtest.h>

#include "qsheet_runner.h"

namespace {

// One row is one test. The case name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct refusal_row {
    const char *case_name;
    std::vector<std::string> args;  /* given after "-o out.pdf in.txt" */
    const char *said;               /* expected on standard error */
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// refusal_row. It shows the case name in place of the raw bytes of the struct.
void PrintTo(const refusal_row &row, std::ostream *out)
{
    *out << row.case_name;
}

// scratch_test supplies the test base class and the directories, and WithParamInterface adds only
// GetParam.
class refused_arguments : public scratch_test, public ::testing::WithParamInterface<refusal_row> {};

// case name, arguments, words on standard error
const refusal_row refusal_rows[] = {
    {"lines_0", {"-L", "0"}, "qsheet: Input ignored: Lines per page must be between 1 and 999\n"},
    {"lines_1000", {"--lines=1000"}, "qsheet: Input ignored: Lines per page must be between 1 and 999\n"},
    {"lines_negative", {"--lines", "-5"}, "qsheet: Input ignored: Lines per page must be between 1 and 999\n"},
    {"lines_beyond_long", {"-L", "99999999999999999999"}, "qsheet: Input ignored: Lines per page must be between 1 and 999\n"},
    {"columns_0", {"-l", "0"}, "qsheet: Input ignored: Columns per page must be between 1 and 999\n"},
    {"columns_1000", {"--columns=1000"}, "qsheet: Input ignored: Columns per page must be between 1 and 999\n"},
    {"tabstop_21", {"-T", "21"}, "qsheet: Input ignored: Tabstop size must be between 0 and 20\n"},
    {"tabstop_negative", {"--tabstop=-1"}, "qsheet: Input ignored: Tabstop size must be between 0 and 20\n"},
    {"hpadding_100", {"--hpadding", "100"}, "qsheet: Input ignored: Horizontal padding must be between 0 and 100 mm\n"},
    {"vpadding_100", {"--vpadding", "100"}, "qsheet: Input ignored: Vertical padding must be between 0 and 100 mm\n"},
    {"left_margin_100", {"--left-margin=100"}, "qsheet: Input ignored: Left margin must be between 0 and 100 mm\n"},
    {"top_margin_100", {"--top-margin", "100"}, "qsheet: Input ignored: Top margin must be between 0 and 100 mm\n"},
    {"top_margin_negative", {"--top-margin=-1"}, "qsheet: Input ignored: Top margin must be between 0 and 100 mm\n"},
    {"vpages_3", {"--vpages", "3"}, "virtual pages per sheet must be 1, 2, 4 or 8"},
    {"pages_from_0", {"--pages", "0-2"}, "sheets are numbered from 1"},
    {"pages_backwards", {"--pages", "3-2"}, "FROM not above TO"},
    {"pages_not_a_range", {"--pages", "first"}, "is not a range of sheets"},
    {"paper_unknown", {"--paper", "b55"}, "unknown paper 'b55'"},
    {"paper_too_small", {"-M", "5x5mm"}, "unknown paper '5x5mm'"},
    {"paper_size_without_unit", {"-M", "100x150"}, "unknown paper '100x150'"},
    {"copies_0", {"-n", "0"}, "copies must be between 1 and 999"},
    {"copies_1000", {"--copies=1000"}, "copies must be between 1 and 999"},
    {"copies_not_a_number", {"-#", "two"}, "copies must be between 1 and 999"},
    {"sides_unknown", {"-s", "both"}, "-s/--sides: 'both'"},
    {"option_without_value", {"--option", "sides"}, "--option: 'sides' is not NAME=VALUE"},
    {"option_without_name", {"--option", "=x"}, "is not NAME=VALUE"},
    {"estimate_letter_left_for_pretty_printing", {"-E"}, "unknown option '-E'"},
    {"number_with_unit", {"-l", "12mm"}, "'12mm' is not a whole number"},
    {"number_empty", {"--tabstop="}, "'' is not a whole number"},
    {"unknown_long_option", {"--bogus"}, "unknown or ambiguous option '--bogus'"},
    {"unknown_short_option", {"-z"}, "unknown option '-z'"},
    {"ambiguous_prefix", {"--no"}, "unknown or ambiguous option '--no'"},
    {"missing_value", {"--left-margin"}, "option '--left-margin' needs a value"},
    {"comment_too_long", {"--comment", std::string(120, 'c')}, "--comment: the text is 120 bytes long; at most 119"},
    {"font_empty", {"-f", ""}, "needs a face name"},
    {"font_too_long", {"--font", std::string(200, 'F')}, "the text is 200 bytes long"},
};

TEST_P(refused_arguments, exit_2_with_the_words_and_nothing_written)
{
    const refusal_row &row = GetParam();
    put("in.txt", "some text\n");
    std::vector<std::string> args = {"-o", "out.pdf", "in.txt"};
    // The row's arguments go last, behind an otherwise complete command. The missing_value row
    // depends on it: with anything after --left-margin, that word would be taken as its value.
    args.insert(args.end(), row.args.begin(), row.args.end());
    qsheet_result result = qsheet(args);
    // Status 2 stands for refused arguments; a run that starts and then fails, as with a missing
    // file or a failed save, gives 1.
    EXPECT_EQ(result.exit_status, 2);
    // A substring search, so a row may give just the telling part of a message, as "FROM not above
    // TO" does.
    EXPECT_NE(result.err.find(row.said), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_FALSE(file_exists(in_work("out.pdf")));
    EXPECT_FALSE(file_exists(config + "/quiltsheet/qsheet.prf"));
    // Stricter than the check before it: not even the directory for the preferences may appear.
    EXPECT_FALSE(file_exists(config + "/quiltsheet"));
}

// The lambda makes a failing case show up by its name, such as lines_0, instead of by its index.
INSTANTIATE_TEST_SUITE_P(rows, refused_arguments, ::testing::ValuesIn(refusal_rows),
                         [](const auto &row_info) { return std::string(row_info.param.case_name); });

// These rows are the other side of the limits refused above: 999 lines pass and 1000 do not, a
// tabstop of 20 passes and 21 does not, a comment of 119 bytes passes and one of 120 does not. For
// margins and padding 99 is the last accepted value and 100 is refused. A limit that moves needs
// both tables changed.
struct edge_row {
    const char *case_name;
    std::vector<std::string> args;  /* values at the edges of their ranges, all accepted */
};

void PrintTo(const edge_row &row, std::ostream *out)
{
    *out << row.case_name;
}

class accepted_edges : public scratch_test, public ::testing::WithParamInterface<edge_row> {};

// case name, arguments
const edge_row edge_rows[] = {
    {"lines_1_and_columns_1", {"-L", "1", "-l", "1"}},
    {"lines_999_and_columns_999", {"-L", "999", "-l", "999"}},
    {"tabstop_0", {"-T", "0"}},
    {"tabstop_20_with_plus", {"-T", "+20"}},
    {"millimetres_0", {"--top-margin=0", "--left-margin=0", "--vpadding=0", "--hpadding=0"}},
    {"millimetres_99", {"--top-margin=99", "--left-margin=99", "--vpadding=99", "--hpadding=99"}},
    {"comment_of_119_bytes", {"--comment", std::string(119, 'c')}},
    {"every_vpages", {"-1", "-2", "-4", "-8", "--vpages=2"}},
    {"pages_forms", {"--pages", "2-", "--pages", "-3", "--pages", "2"}},
    {"paper_upper_case", {"--paper", "LETTER"}},
};

TEST_P(accepted_edges, measure_without_a_word)
{
    put("in.txt", "some text\n");
    std::vector<std::string> args = GetParam().args;
    // Here the row's arguments can come first because each option in the table already has its
    // value, so none can swallow --estimate.
    args.insert(args.end(), {"--estimate", "in.txt"});
    qsheet_result result = qsheet(args);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // The one-line input gives the same count for every row. Even pages_forms, whose last range
    // asks for sheet 2 alone, reports the whole text.
    EXPECT_NE(result.out.find("1 total lines"), std::string::npos) << result.out;
}

INSTANTIATE_TEST_SUITE_P(rows, accepted_edges, ::testing::ValuesIn(edge_rows),
                         [](const auto &row_info) { return std::string(row_info.param.case_name); });

class refusals : public scratch_test {};

TEST_F(refusals, every_refused_value_is_named_in_argument_order)
{
    put("in.txt", "text\n");
    // Three values out of range in one command: each must be reported, not just the first, and in
    // the order given rather than in a fixed order of checks.
    qsheet_result result = qsheet({"--top-margin=100", "-L", "0", "-T", "30", "-o", "out.pdf", "in.txt"});
    EXPECT_EQ(result.exit_status, 2);
    // Compared as a whole, so this also shows that a value out of range does not bring the usage
    // hint that an unknown option does.
    EXPECT_EQ(result.err,
              "qsheet: Input ignored: Top margin must be between 0 and 100 mm\n"
              "qsheet: Input ignored: Lines per page must be between 1 and 999\n"
              "qsheet: Input ignored: Tabstop size must be between 0 and 20\n");
    EXPECT_FALSE(file_exists(in_work("out.pdf")));
}

TEST_F(refusals, a_usage_error_adds_the_hint)
{
    // in.txt is never created here. The status is still 2 and not the 1 of a missing file, so the
    // arguments are judged before the files are looked at.
    qsheet_result result = qsheet({"--bogus", "in.txt"});
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_NE(result.err.find("Try 'qsheet --help' for more information.\n"), std::string::npos) << result.err;
}

TEST_F(refusals, more_files_than_a_job_holds_print_nothing)
{
    std::vector<std::string> args = {"-o", "out.pdf"};
    // Makes f0.txt to f100.txt, one more than a job holds. All of them exist, so the count alone
    // is the reason for the refusal.
    for (int i = 0; i < 101; i++)
        args.push_back(put("f" + std::to_string(i) + ".txt", "line\n"));
    qsheet_result result = qsheet(args);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_NE(result.err.find("101 files given, but one job holds at most 100; nothing was printed"), std::string::npos)
        << result.err;
    EXPECT_FALSE(file_exists(in_work("out.pdf")));
}

TEST_F(refusals, a_hundred_files_are_one_job)
{
    std::vector<std::string> args = {"--estimate"};
    // f0.txt to f99.txt, exactly the limit; together with the test above this fixes the edge
    // between 100 and 101.
    for (int i = 0; i < 100; i++)
        args.push_back(put("f" + std::to_string(i) + ".txt", "line\n"));
    qsheet_result result = qsheet(args);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_NE(result.out.find("100 files selected\n"), std::string::npos) << result.out;
}

TEST_F(refusals, standard_input_twice)
{
    // Each "-" stands for standard input, which can be read through only once. Text is supplied so
    // that a lack of input cannot be the cause of the refusal.
    qsheet_result result = qsheet({"-o", "out.pdf", "-", "-"}, std::string("text\n"));
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_NE(result.err.find("standard input (-) can be printed only once"), std::string::npos) << result.err;
    EXPECT_FALSE(file_exists(in_work("out.pdf")));
}

TEST_F(refusals, the_output_may_not_be_one_of_the_inputs)
{
    const std::string text = "precious text\n";
    put("notes.txt", text);
    put("other.txt", "other\n");
    // The output matches the second input and not the first, so a check of the first file alone
    // would not pass. The option also stands between the two files, which shows that the order on
    // the command line does not matter.
    qsheet_result result = qsheet({"other.txt", "-o", "notes.txt", "notes.txt"});
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_NE(result.err.find("the output notes.txt is notes.txt, one of the files to print"), std::string::npos)
        << result.err;
    // Opening the output for writing would have emptied this file before it was read, so the
    // refusal has to come before the output is opened.
    EXPECT_EQ(read_file(in_work("notes.txt")).value_or(""), text);
}

} // namespace
