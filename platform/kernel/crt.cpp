/* crt.cpp: the C runtime pieces the program uses: decimal conversion and the clock.
 *
 * The decimal conversion keeps the 16-bit runtime's result (two's complement wrap,
 * no range check) without its undefined behaviour on long digit strings. The
 * clock honours SOURCE_DATE_EPOCH and TZ so that printed times can be pinned.
 */
#include "platform/api/win16.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace {

bool is_leading_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

short parse_decimal(const char *at)
{
    while (is_leading_space(*at))
        ++at;
    bool negative = false;
    if (*at == '+' || *at == '-') {
        negative = *at == '-';
        ++at;
    }
    /* Unsigned arithmetic wraps, and only the low 16 bits are kept in the end. */
    uint32_t value = 0;
    for (; *at >= '0' && *at <= '9'; ++at)
        value = (value * 10u + static_cast<uint32_t>(*at - '0')) & 0xFFFFu;
    if (negative)
        value = (0u - value) & 0xFFFFu;
    return static_cast<short>(static_cast<uint16_t>(value));
}

/* SOURCE_DATE_EPOCH must be plain decimal seconds; anything else is ignored, as
 * reproducible-build tools do, and the real clock is used. */
bool pinned_time(long long &seconds)
{
    const char *text = std::getenv("SOURCE_DATE_EPOCH");
    if (text == nullptr || *text == '\0')
        return false;
    long long value = 0;
    for (const char *at = text; *at != '\0'; ++at) {
        if (*at < '0' || *at > '9')
            return false;
        if (value > (INT64_MAX - 9) / 10)
            return false;
        value = value * 10 + (*at - '0');
    }
    seconds = value;
    return true;
}

int format_local_time(char *buffer, int size, LPCSTR format, long long t)
{
    buffer[0] = '\0';
    if (format == nullptr || *format == '\0')
        return 0;
    const time_t moment = static_cast<time_t>(t);
    if (static_cast<long long>(moment) != t)
        return 0;
    /* localtime_r need not read TZ again; tzset makes a changed TZ count. */
    tzset();
    struct tm local {};
    if (localtime_r(&moment, &local) == nullptr)
        return 0;
    const size_t length = std::strftime(buffer, static_cast<size_t>(size), format, &local);
    if (length == 0)
        buffer[0] = '\0';
    return static_cast<int>(length);
}

} // namespace

short decimal_to_short(LPCSTR text) { return text ? parse_decimal(text) : 0; }

long long crt_time(void)
{
    long long seconds = 0;
    if (pinned_time(seconds))
        return seconds;
    return static_cast<long long>(std::time(nullptr));
}

int crt_format_local_time(char *buffer, int size, LPCSTR format, long long t)
{
    if (buffer == nullptr || size < 1)
        return 0;
    return format_local_time(buffer, size, format, t);
}
