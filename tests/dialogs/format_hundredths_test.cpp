// The page estimate's text: whole part, point and exactly two decimals.
#include <gtest/gtest.h>

#include "options/details_dialog.h"

namespace {

struct hundredths_row {
    int32_t hundredths;   // the count given
    const char *expected; // the text it must give
};

// hundredths, expected text
const hundredths_row hundredths_rows[] = {
    {1234, "12.34"},
    {5, "0.05"},
    {250, "2.50"},
    {0, "0.00"},
    {100, "1.00"},
    {99, "0.99"},
    {10, "0.10"},
    {2147483647, "21474836.47"},
    {-5, "-0.05"},
    {-1234, "-12.34"},
    {-2147483647 - 1, "-21474836.48"},
};

TEST(FormatHundredths, WholePartPointAndTwoDecimals)
{
    for (const hundredths_row &row : hundredths_rows) {
        char text[HUNDREDTHS_TEXT_SIZE];
        format_hundredths(row.hundredths, text);
        EXPECT_STREQ(text, row.expected) << "hundredths " << row.hundredths;
    }
}

} // namespace
