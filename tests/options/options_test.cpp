/* The option record's defaults. */
#include <gtest/gtest.h>

#include <string>

#include "options/options.h"
#include "platform/api/win16.h"
#include "sources/file_list.h"
#include "sources/measure.h"

namespace {

// The first call gives a known start. The four fields are then moved off their defaults, so the
// second call has to put them back itself, texts as well as numbers.
TEST(DefaultOptions, RestoreTextsAndTruncationWhileRunning)
{
    set_default_options();
    lstrcpy(options.typeface, "Courier New");
    lstrcpy(options.caption_comments, "draft for review");
    options.truncate_long_lines = 1;
    options.vpages = 8;
    set_default_options();
    EXPECT_STREQ(options.typeface, "MS Serif");
    EXPECT_STREQ(options.caption_comments, "");
    EXPECT_EQ(options.truncate_long_lines, 0);
    EXPECT_EQ(options.vpages, 4);
}

// The defaults must stay inside the option record. The list and the totals hold nonzero values
// here, so a reset that reached them would show.
TEST(DefaultOptions, LeaveTheFileListAndJobTotalsAlone)
{
    // The list is global: clearing it first makes the count exactly 1, and clearing it last keeps
    // kept.txt out of later tests.
    file_list_clear(&file_list);
    ASSERT_EQ(file_list_add(&file_list, "kept.txt"), 1);
    file_count = 1;
    total_lines = 12;
    longest_line = 34;
    virtual_pages = 5;
    physical_pages = 6;
    vpage_hundredths = 789;
    measured_files = 1;
    file_print_lines[0] = 12;
    set_default_options();
    EXPECT_EQ(file_list_count(&file_list), 1);
    EXPECT_STREQ(file_list_get(&file_list, 0), "kept.txt");
    EXPECT_EQ(file_count, 1);
    EXPECT_EQ(total_lines, 12);
    EXPECT_EQ(longest_line, 34);
    EXPECT_EQ(virtual_pages, 5);
    EXPECT_EQ(physical_pages, 6);
    EXPECT_EQ(vpage_hundredths, 789);
    EXPECT_EQ(measured_files, 1);
    EXPECT_EQ(file_print_lines[0], 12);
    file_list_clear(&file_list);
}

}  // namespace
