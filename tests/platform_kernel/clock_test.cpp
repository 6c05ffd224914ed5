/* Tests of the clock: crt_time pinned by SOURCE_DATE_EPOCH, and local time
 * formatting that follows TZ and the buffer's size. */
#include "platform/api/win16.h"
#include "tests/platform_kernel/support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// When pinned is false, expected is not read and the clock is compared with the system time
// instead.
struct epoch_row {
    const char *value;    /* SOURCE_DATE_EPOCH, or null for unset */
    bool pinned;          /* whether the value pins the clock */
    long long expected;   /* the pinned time */
};

void PrintTo(const epoch_row &row, std::ostream *os) { *os << "SOURCE_DATE_EPOCH=" << printable(row.value); }

class CrtTime : public ::testing::TestWithParam<epoch_row> {};

TEST_P(CrtTime, FollowsSourceDateEpoch)
{
    const epoch_row &row = GetParam();
    scoped_env epoch("SOURCE_DATE_EPOCH", row.value);
    // Reading the system clock on both sides of the call gives exact bounds, so the test holds
    // even if the second changes in between.
    const long long before = static_cast<long long>(std::time(nullptr));
    const long long now = crt_time();
    const long long after = static_cast<long long>(std::time(nullptr));
    if (row.pinned) {
        EXPECT_EQ(now, row.expected);
    } else {
        EXPECT_GE(now, before);
        EXPECT_LE(now, after);
    }
}

// Only a value made wholly of digits pins the clock: a trailing letter, a sign or a leading blank
// leaves it running, as does a number too large for long long. Zero is a valid pinned time,
// distinct from an empty or unset variable.
INSTANTIATE_TEST_SUITE_P(Values, CrtTime, ::testing::Values(
    /* value, pinned, expected */
    epoch_row{"857570820", true, 857570820},
    epoch_row{"0", true, 0},
    epoch_row{nullptr, false, 0},
    epoch_row{"", false, 0},
    epoch_row{"12abc", false, 0},
    epoch_row{"-5", false, 0},
    epoch_row{" 5", false, 0},
    epoch_row{"99999999999999999999999", false, 0}));

struct local_time_row {
    const char *tz;        /* TZ for the call */
    long long t;           /* the moment formatted */
    const char *format;    /* strftime format */
    int size;              /* buffer size given */
    const char *expected;  /* text stored */
};

void PrintTo(const local_time_row &row, std::ostream *os)
{
    *os << row.tz << " " << row.t << " " << printable(row.format) << " size " << row.size;
}

class LocalTime : public ::testing::TestWithParam<local_time_row> {};

TEST_P(LocalTime, FormatsInTimeZoneWithinSize)
{
    const local_time_row &row = GetParam();
    scoped_env tz("TZ", row.tz);
    // The earlier text makes the empty results meaningful: the buffer compares equal to "" only if
    // the call stored a terminator.
    char buffer[64] = "unchanged";
    const int length = crt_format_local_time(buffer, row.size, row.format, row.t);
    EXPECT_STREQ(buffer, row.expected);
    EXPECT_EQ(length, static_cast<int>(std::string(row.expected).size()));
}

// TZ offsets count westward in POSIX form, so EST5 turns 14:07 into 09:07, and JST-9 moves 23:59
// on 29 February to 08:59 on 1 March. "05/03/97 14:07" has 14 characters and needs 15 bytes with
// its NUL: size 15 holds it, while size 14 gives an empty string and length 0, not a cut text.
INSTANTIATE_TEST_SUITE_P(Moments, LocalTime, ::testing::Values(
    /* tz, t, format, size, expected */
    local_time_row{"UTC0", 857570820, "%d/%m/%y %H:%M", 64, "05/03/97 14:07"},
    local_time_row{"EST5", 857570820, "%d/%m/%y %H:%M", 64, "05/03/97 09:07"},
    local_time_row{"UTC0", 951868770, "%d/%m/%y %H:%M:%S", 64, "29/02/00 23:59:30"},
    local_time_row{"JST-9", 951868770, "%d/%m/%y %H:%M", 64, "01/03/00 08:59"},
    local_time_row{"UTC0", 0, "%Y-%m-%d", 64, "1970-01-01"},
    local_time_row{"UTC0", 857570820, "%d/%m/%y %H:%M", 15, "05/03/97 14:07"},
    local_time_row{"UTC0", 857570820, "%d/%m/%y %H:%M", 14, ""},
    local_time_row{"UTC0", 857570820, "", 64, ""}));

// With size 0 there is no room even for a terminator, so the buffer must keep its old text, unlike
// the too-small sizes above, which empty it.
TEST(LocalTimeSize, SizeZeroWritesNothing)
{
    char buffer[8] = "keep";
    EXPECT_EQ(crt_format_local_time(buffer, 0, "%Y", 0), 0);
    EXPECT_STREQ(buffer, "keep");
}

} // namespace
