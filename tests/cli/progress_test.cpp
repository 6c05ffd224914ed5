/* On a terminal a progress bar on standard error stands in for the title-bar
 * status texts; without a terminal, or with -q, none is drawn. */
#include <gtest/gtest.h>

#include "qsheet_runner.h"

namespace {

class progress : public scratch_test {};

/* The terminal turns "\n" into "\r\n"; the bar redraws itself after "\r". */
const char clear_to_end[] = "\033[K";

TEST_F(progress, the_bar_follows_measuring_and_printing)
{
    put("a.txt", numbered_lines("line", 600));
    put("b.txt", numbered_lines("line", 30));
    qsheet_result result = qsheet_on_terminal({"-4", "-o", "out.pdf", "a.txt", "b.txt"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    const std::string &shown = result.err;
    size_t measuring_a = shown.find("qsheet: measuring file 1 of 2 [");
    size_t measuring_b = shown.find("qsheet: measuring file 2 of 2 [");
    size_t laying_out = shown.find("qsheet: laying out the sheets of 2 files");
    size_t printing_a = shown.find("qsheet: printing file 1 of 2");
    // a.txt fills two sheets and a quarter of the third, where b.txt follows it.
    size_t sheet_one = shown.find("qsheet: printing file 1 of 2, 1 of 3 sheets printed [######.");
    size_t sheet_two = shown.find("qsheet: printing file 1 of 2, 2 of 3 sheets printed [#############.");
    size_t printing_b = shown.find("qsheet: printing file 2 of 2, 2 of 3 sheets printed [");
    size_t last_sheet = shown.find("qsheet: printing file 2 of 2, 3 of 3 sheets printed [####################]");
    ASSERT_NE(measuring_a, std::string::npos) << shown;
    EXPECT_LT(measuring_a, measuring_b);
    EXPECT_LT(measuring_b, laying_out);
    EXPECT_LT(laying_out, printing_a);
    EXPECT_LT(printing_a, sheet_one);
    EXPECT_LT(sheet_one, sheet_two);
    EXPECT_LT(sheet_two, printing_b);
    EXPECT_LT(printing_b, last_sheet);
    EXPECT_NE(last_sheet, std::string::npos) << shown;
    // The bar is cleared at the end, leaving nothing behind it.
    EXPECT_EQ(shown.substr(shown.size() - 4), std::string("\r") + clear_to_end) << shown;
}

TEST_F(progress, a_file_left_out_is_said_on_its_own_line_before_the_bar)
{
    put("a.txt", numbered_lines("line", 10));
    qsheet_result result = qsheet_on_terminal({"-o", "out.pdf", "a.txt", "gone.txt"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.err.rfind("qsheet: gone.txt: No such file or directory\r\n\rqsheet: measuring file 1 of 1", 0), 0u)
        << result.err;
}

TEST_F(progress, standard_input_is_named_by_its_title)
{
    qsheet_result result = qsheet_on_terminal({"-o", "out.pdf"}, numbered_lines("piped", 10));
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_NE(result.err.find("measuring file 1 of 1 [....................] Standard input"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("printing file 1 of 1"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("qsheet-stdin"), std::string::npos) << result.err;
}

TEST_F(progress, quiet_draws_nothing)
{
    put("a.txt", numbered_lines("line", 10));
    qsheet_result result = qsheet_on_terminal({"-q", "-o", "out.pdf", "a.txt"});
    ASSERT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.err, "");
}

TEST_F(progress, not_on_a_terminal_nothing_is_drawn)
{
    put("a.txt", numbered_lines("line", 10));
    qsheet_result result = qsheet({"-o", "out.pdf", "a.txt"});
    ASSERT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.err, "");
}

} // namespace
