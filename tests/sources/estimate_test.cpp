/* The job totals and the estimates of virtual pages and sheets. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options/options.h"
#include "platform/api/win16.h"
#include "sources/file_list.h"
#include "sources/measure.h"
#include "tests/support/temp_files.h"

namespace {

// These tests work on the program's own globals: the options, file_list and the job totals. SetUp
// therefore has to bring all of them to a known start, or a test would see what the one before it
// left behind.
class EstimateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_default_options();
        file_list_clear(&file_list);
        reset_job_totals();
        // reset_job_totals leaves longest_line alone, so it is cleared by hand.
        longest_line = 0;
    }
    void TearDown() override { file_list_clear(&file_list); }

    /* Puts one file of `lines` short lines per entry into file_list. */
    void make_job(const std::vector<int> &line_counts)
    {
        file_list_clear(&file_list);
        for (int lines : line_counts) {
            // files_written runs on from job to job, so a test that makes many jobs gives each
            // file a name of its own within the directory.
            std::string path = dir.file("f" + std::to_string(files_written++));
            std::string content;
            for (int line = 0; line < lines; line++)
                content += "short line\n";
            write_fixture_file(path, content);
            file_list_add(&file_list, path.c_str());
        }
    }

    temp_directory dir;
    int files_written = 0;
};

struct job_row {
    const char *what;             /* the case */
    std::vector<int> files;       /* short lines in each file of the job */
    short lines_per_vpage;        /* lines_per_vpage */
    short vpages;                 /* vpages */
    int32_t hundredths;           /* expected vpage_hundredths */
    int32_t virtual_pages;        /* expected virtual_pages */
    int32_t physical_pages;       /* expected physical_pages */
};

// Two tallies run side by side. vpage_hundredths is rounded up to a full hundred before a file
// adds its lines * 100 / lines_per_vpage, while virtual_pages takes lines / lines_per_vpage + 1
// for each file. At 66 lines, {100, 0, 100} gives 200 + 0 + 151 = 351 hundredths and 2 + 1 + 2 = 5
// virtual pages.
TEST_F(EstimateTest, MeasuringAJobEstimatesItsSheets)
{
    // An odd vpages is first brought down to a usable number: 3 counts as 2, 6 as 4, 12 as 8, and
    // zero or less as 1. So 800 hundredths at 12 a sheet make 800 / 8 = 100, which is one sheet.
    // The result does not drop below one sheet, even for a job with no files.
    const job_row rows[] = {
        /* what                               files                                  lpv  vp  hundredths  vpages  sheets */
        {"one file of 100 lines",             {100},                                 66,  4,  151,        2,      1},
        {"three files of 66 lines",           {66, 66, 66},                          66,  4,  300,        6,      1},
        {"nine files of 10 lines",            {10, 10, 10, 10, 10, 10, 10, 10, 10},  66,  4,  815,        9,      3},
        {"an empty file adds no hundredths",  {100, 0, 100},                         66,  4,  351,        5,      1},
        {"two files of 100 lines",            {100, 100},                            66,  4,  351,        4,      1},
        {"no files at all",                   {},                                    66,  4,  0,          0,      1},
        {"only empty files",                  {0, 0},                                66,  4,  0,          2,      1},
        {"one page per sheet",                {100, 100},                            66,  1,  351,        4,      4},
        {"a hand-edited 3 prints 2 a sheet",  {132, 132, 132, 132},                  66,  3,  800,        12,     4},
        {"a hand-edited 6 prints 4 a sheet",  {132, 132, 132, 132},                  66,  6,  800,        12,     2},
        {"a hand-edited 12 prints 8 a sheet", {132, 132, 132, 132},                  66,  12, 800,        12,     1},
        {"no lines per page taken as 1",      {3},                                   0,   4,  300,        4,      1},
        {"no pages per sheet taken as 1",     {100},                                 66,  0,  151,        2,      2},
        {"negative pages per sheet as 1",     {100},                                 66,  -4, 151,        2,      2},
    };
    for (const job_row &row : rows) {
        SCOPED_TRACE(row.what);
        set_default_options();
        options.lines_per_vpage = row.lines_per_vpage;
        options.vpages = row.vpages;
        make_job(row.files);
        measure_files(nullptr, &file_list);
        EXPECT_EQ(vpage_hundredths, row.hundredths);
        EXPECT_EQ(virtual_pages, row.virtual_pages);
        EXPECT_EQ(physical_pages, row.physical_pages);
        // An empty file counts as measured, although it adds no hundredths.
        EXPECT_EQ(measured_files, static_cast<int32_t>(row.files.size()));
    }
}

struct sheets_row {
    int32_t hundredths;      /* vpage_hundredths */
    short vpages;            /* vpages */
    int32_t expected;        /* physical_pages */
};

// The division drops its remainder before the rounding up: 403 / 4 is 100, one sheet, while 404 /
// 4 is 101, two sheets. Rounding first would turn 401 into 500, and 500 / 4 = 125 into two sheets.
TEST_F(EstimateTest, SheetsDivideBeforeRoundingUp)
{
    const sheets_row rows[] = {
        /* hundredths  vpages  sheets */
        {401,          4,      1},
        {403,          4,      1},
        {404,          4,      2},
        {400,          4,      1},
        {0,            4,      1},
        {99,           1,      1},
        {101,          1,      2},
        {815,          4,      3},
        {1600,         8,      2},
        {1608,         8,      3},
        {100000000,    1,      1000000},
    };
    for (const sheets_row &row : rows) {
        SCOPED_TRACE(std::to_string(row.hundredths) + " hundredths, " + std::to_string(row.vpages) + " per sheet");
        options.vpages = row.vpages;
        // estimate_physical_pages needs only this value and options.vpages, so no file has to be
        // measured here.
        vpage_hundredths = row.hundredths;
        estimate_physical_pages();
        EXPECT_EQ(physical_pages, row.expected);
    }
}

// Full hundreds, zero among them, stay as they are; anything above goes to the next hundred. That
// is how each file starts on a new virtual page and an empty one takes none.
TEST_F(EstimateTest, RoundingUpToHundreds)
{
    const int32_t rows[][2] = {
        /* value  rounded */
        {0,       0},
        {1,       100},
        {99,      100},
        {100,     100},
        {101,     200},
        {351,     400},
    };
    for (const auto &row : rows)
        EXPECT_EQ(round_up_to_hundreds(row[0]), row[1]) << row[0];
}

TEST_F(EstimateTest, QuickEstimateReadsNoFileAndFollowsTheOptions)
{
    make_job({100, 0, 100});
    measure_files(nullptr, &file_list);
    ASSERT_EQ(vpage_hundredths, 351);
    /* With the list emptied only the counts kept from measuring can serve. */
    file_list_clear(&file_list);
    // At 50 lines each file of 100 gives 200 hundredths and 100 / 50 + 1 = 3 virtual pages, and
    // the empty one gives 0 and 1. That makes 400 and 7, and four sheets at one page each.
    options.lines_per_vpage = 50;
    options.vpages = 1;
    estimate_pages(nullptr, FALSE);
    EXPECT_EQ(vpage_hundredths, 400);
    EXPECT_EQ(virtual_pages, 7);
    EXPECT_EQ(physical_pages, 4);
    EXPECT_EQ(total_lines, 200);
}

// The list holds two names but only one was measured, so the quick estimate has to go by
// measured_files and not by the length of the list.
TEST_F(EstimateTest, QuickEstimateUsesOnlyTheFilesMeasured)
{
    make_job({100});
    file_list_add(&file_list, dir.file("missing").c_str());
    measure_files(nullptr, &file_list);
    EXPECT_EQ(measured_files, 1);
    options.lines_per_vpage = 100;
    estimate_pages(nullptr, FALSE);
    EXPECT_EQ(vpage_hundredths, 100);
    EXPECT_EQ(virtual_pages, 2);
}

TEST_F(EstimateTest, RemeasuringReadsTheFilesAgain)
{
    make_job({66});
    measure_files(nullptr, &file_list);
    ASSERT_EQ(vpage_hundredths, 100);
    write_fixture_file(file_list_get(&file_list, 0), std::string(200, 'x') + "\n");
    // The 200 columns wrap into 3 print lines, and 3 * 100 / 2 is 150 hundredths. total_lines must
    // be 1, not 67, because measuring again starts the totals afresh.
    options.lines_per_vpage = 2;
    estimate_pages(nullptr, TRUE);
    EXPECT_EQ(file_print_lines[0], 3);
    EXPECT_EQ(vpage_hundredths, 150);
    EXPECT_EQ(total_lines, 1);
    EXPECT_EQ(longest_line, 200);
}

// longest_line is a running maximum that measure_files does not set back. It stays at 300 here
// although the file now holds only a line of five columns.
TEST_F(EstimateTest, LongestLineRunsOnAcrossMeasuringsOfAJob)
{
    make_job({});
    std::string path = dir.file("long");
    write_fixture_file(path, std::string(300, 'x') + "\n");
    file_list_add(&file_list, path.c_str());
    measure_files(nullptr, &file_list);
    ASSERT_EQ(longest_line, 300);
    write_fixture_file(path, "short\n");
    measure_files(nullptr, &file_list);
    EXPECT_EQ(longest_line, 300);
}

TEST_F(EstimateTest, ResetJobTotalsKeepsTheLastEstimate)
{
    make_job({100, 100});
    // file_count gets a value by hand so that the reset has something to clear.
    file_count = 2;
    measure_files(nullptr, &file_list);
    reset_job_totals();
    EXPECT_EQ(file_count, 0);
    EXPECT_EQ(total_lines, 0);
    EXPECT_EQ(virtual_pages, 0);
    EXPECT_EQ(measured_files, 0);
    // The sheet count stands at 1 after a reset, not 0, as a job has at least one sheet.
    EXPECT_EQ(physical_pages, 1);
    EXPECT_EQ(longest_line, 10);
    EXPECT_EQ(vpage_hundredths, 351);
    EXPECT_EQ(file_print_lines[1], 100);
}

}  // namespace
