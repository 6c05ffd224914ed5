/* Tests of decimal_to_short, the shared text-to-number conversion of the
 * preferences file and the edit boxes. */
#include "platform/api/win16.h"
#include "tests/platform_kernel/support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct decimal_row {
    std::string text;  /* the text converted */
    short expected;    /* the 16-bit result */
};

void PrintTo(const decimal_row &row, std::ostream *os)
{
    *os << printable(row.text.size() > 24 ? row.text.substr(0, 24) + "..." : row.text) << " -> " << row.expected;
}

class DecimalToShort : public ::testing::TestWithParam<decimal_row> {};

TEST_P(DecimalToShort, Converts)
{
    EXPECT_EQ(decimal_to_short(GetParam().text.c_str()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rules, DecimalToShort, ::testing::Values(
    /* text, expected */
    decimal_row{"66", 66},
    decimal_row{"12mm", 12},
    decimal_row{"  -7", -7},
    decimal_row{"+12", 12},
    decimal_row{"\t\n\v\f\r 5", 5},
    decimal_row{"", 0},
    decimal_row{"+", 0},
    decimal_row{"-", 0},
    decimal_row{"abc", 0},
    decimal_row{"--5", 0},
    decimal_row{"+-5", 0},
    decimal_row{"- 5", 0},
    decimal_row{" 1 2", 1},
    decimal_row{"0x1A", 0},
    decimal_row{"007", 7},
    decimal_row{"\xA0" "5", 0}));

INSTANTIATE_TEST_SUITE_P(SixteenBitWrap, DecimalToShort, ::testing::Values(
    /* text, expected */
    decimal_row{"32767", 32767},
    decimal_row{"32768", -32768},
    decimal_row{"-32768", -32768},
    decimal_row{"-32769", 32767},
    decimal_row{"65535", -1},
    decimal_row{"65536", 0},
    decimal_row{"99999", -31073},
    decimal_row{"-99999", 31073},
    /* 10^1000 - 1: 10^1000 is a multiple of 2^16, so the low 16 bits are all ones. */
    decimal_row{std::string(1000, '9'), -1},
    decimal_row{std::string(1000, '0') + "42", 42}));

TEST(DecimalToShortNull, NullTextIsZero) { EXPECT_EQ(decimal_to_short(nullptr), 0); }

} // namespace
