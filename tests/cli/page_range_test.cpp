/* --pages names the sheets a job really has, whether its estimate falls short of
 * them, meets them or runs over: qsheet counts the sheets first, prints exactly
 * those named, says so when a range reaches past the last one, and writes no
 * document at all (and fails) when a range names none. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qsheet_runner.h"
#include "tests/support/temp_files.h"

namespace {

/* 530 short lines: estimated 2 sheets of four 66-line pages, printing 3. */
std::string short_of_the_estimate() { return numbered_lines("line", 530); }
/* 300 short lines: estimated and printing 2 sheets. */
std::string as_estimated() { return numbered_lines("line", 300); }
/* 300 lines of 100 narrow letters: the estimate wraps each onto two lines (3
 * sheets), but a line of them fits its virtual page (2 sheets). */
std::string over_the_estimate() { return repeated_line(std::string(100, 'i'), 300); }

struct range_row {
    const char *case_name;
    std::string (*content)();       /* the one file of the job */
    int estimate;                   /* its estimated sheets */
    const char *pages;              /* given to --pages; empty: none */
    const char *output;             /* out.pdf or out.ps */
    int exit_status;
    std::vector<int> sheets;        /* the numbers of the sheets printed, as their captions show them */
    int total;                      /* the captions' total */
    const char *said;               /* standard error */
};

void PrintTo(const range_row &row, std::ostream *out)
{
    *out << row.case_name;
}

class page_ranges : public scratch_test, public ::testing::WithParamInterface<range_row> {};

// case name, content, estimate, --pages, output, exit status, sheets printed, total, said
const range_row range_rows[] = {
    {"short_all", short_of_the_estimate, 2, "", "out.pdf", 0, {1, 2, 3}, 3, ""},
    {"short_second", short_of_the_estimate, 2, "2", "out.pdf", 0, {2}, 3, ""},
    {"short_first_two", short_of_the_estimate, 2, "1-2", "out.pdf", 0, {1, 2}, 3, ""},
    {"short_third_past_the_estimate", short_of_the_estimate, 2, "3", "out.pdf", 0, {3}, 3, ""},
    {"short_from_two_on", short_of_the_estimate, 2, "2-", "out.pdf", 0, {2, 3}, 3, ""},
    {"short_up_to_two", short_of_the_estimate, 2, "-2", "out.pdf", 0, {1, 2}, 3, ""},
    {"short_past_the_end", short_of_the_estimate, 2, "2-5", "out.pdf", 0, {2, 3}, 3,
     "qsheet: The job has 3 sheets; of pages 2 to 5, sheets 2 to 3 are printed\n"},
    {"short_last_past_the_end", short_of_the_estimate, 2, "3-4", "out.pdf", 0, {3}, 3,
     "qsheet: The job has 3 sheets; of pages 3 to 4, sheet 3 is printed\n"},
    {"short_none", short_of_the_estimate, 2, "4", "out.pdf", 1, {}, 0,
     "qsheet: The job has 3 sheets; page 4 names none of them, so nothing was printed\n"},
    {"short_none_from_five_on", short_of_the_estimate, 2, "5-", "out.pdf", 1, {}, 0,
     "qsheet: The job has 3 sheets; pages from 5 on name none of them, so nothing was printed\n"},
    {"equal_all", as_estimated, 2, "", "out.pdf", 0, {1, 2}, 2, ""},
    {"equal_second", as_estimated, 2, "2", "out.pdf", 0, {2}, 2, ""},
    {"equal_none", as_estimated, 2, "3-9", "out.pdf", 1, {}, 0,
     "qsheet: The job has 2 sheets; pages 3 to 9 name none of them, so nothing was printed\n"},
    {"over_all", over_the_estimate, 3, "", "out.pdf", 0, {1, 2}, 2, ""},
    {"over_second", over_the_estimate, 3, "2", "out.pdf", 0, {2}, 2, ""},
    {"over_third_of_the_estimate", over_the_estimate, 3, "3", "out.pdf", 1, {}, 0,
     "qsheet: The job has 2 sheets; page 3 names none of them, so nothing was printed\n"},
    {"over_third_to_postscript", over_the_estimate, 3, "3", "out.ps", 1, {}, 0,
     "qsheet: The job has 2 sheets; page 3 names none of them, so nothing was printed\n"},
    {"over_second_to_postscript", over_the_estimate, 3, "2", "out.ps", 0, {2}, 2, ""},
    {"over_past_the_end", over_the_estimate, 3, "1-3", "out.pdf", 0, {1, 2}, 2,
     "qsheet: The job has 2 sheets; of pages 1 to 3, sheets 1 to 2 are printed\n"},
};

TEST_P(page_ranges, print_exactly_the_real_sheets_named)
{
    const range_row &row = GetParam();
    put("text.txt", row.content());
    qsheet_result estimate = qsheet({"--defaults", "--estimate", "text.txt"});
    ASSERT_EQ(estimate.exit_status, 0) << estimate.err;
    EXPECT_NE(estimate.out.find("Physical pages: " + std::to_string(row.estimate) + " "), std::string::npos)
        << estimate.out;

    std::vector<std::string> args = {"--defaults", "-q", "--captions", "-o", row.output};
    if (row.pages[0] != '\0')
        args.push_back(std::string("--pages=") + row.pages);
    args.push_back("text.txt");
    qsheet_result printed = qsheet(args);
    EXPECT_EQ(printed.exit_status, row.exit_status) << printed.err;
    EXPECT_EQ(printed.err, row.said);
    if (row.sheets.empty()) {
        EXPECT_FALSE(file_exists(in_work(row.output))) << "a range naming no sheet writes no document";
        return;
    }
    if (std::string(row.output) == "out.ps") {
        std::string postscript = read_file(in_work(row.output)).value_or("");
        EXPECT_NE(postscript.find("%%Pages: " + std::to_string(row.sheets.size()) + "\n"), std::string::npos);
        // The text as ghostscript reads it back, sheet after sheet.
        qsheet_result text = run_program(
            "gs", {"-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=txtwrite", "-sOutputFile=-", in_work(row.output)});
        size_t at = 0;
        for (int sheet : row.sheets) {
            std::string caption = "text.txt: Page " + std::to_string(sheet) + "/" + std::to_string(row.total);
            at = text.out.find(caption, at);
            EXPECT_NE(at, std::string::npos) << caption << " in:\n" << text.out;
        }
        return;
    }
    ASSERT_EQ(read_pdf_facts(in_work(row.output)).pages, static_cast<int>(row.sheets.size()));
    for (size_t page = 0; page < row.sheets.size(); page++) {
        std::string text = pdf_text(in_work(row.output), static_cast<int>(page) + 1, static_cast<int>(page) + 1);
        std::string caption = "text.txt: Page " + std::to_string(row.sheets[page]) + "/" + std::to_string(row.total);
        EXPECT_NE(text.find(caption), std::string::npos) << "page " << page + 1 << ":\n" << text;
    }
}

INSTANTIATE_TEST_SUITE_P(rows, page_ranges, ::testing::ValuesIn(range_rows),
                         [](const auto &row_info) { return std::string(row_info.param.case_name); });

} // namespace
