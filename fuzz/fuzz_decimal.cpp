/* Fuzz target: the shared decimal conversion agrees with a model of it on any
 * text: leading white space, one sign, digits, the value kept in 16 bits. */
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/api/win16.h"

namespace {

bool is_leading_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

/* The value by long arithmetic in a 64-bit accumulator reduced after each digit;
 * two's complement of the low 16 bits gives the 16-bit runtime's result. */
short model_decimal(const std::string &text)
{
    size_t at = 0;
    while (at < text.size() && is_leading_space(text[at]))
        at++;
    int64_t sign = 1;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        sign = text[at] == '-' ? -1 : 1;
        at++;
    }
    int64_t value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        value = (value * 10 + (text[at] - '0')) % 65536;
        at++;
    }
    int64_t wrapped = ((sign * value) % 65536 + 65536) % 65536;
    return static_cast<short>(wrapped >= 32768 ? wrapped - 65536 : wrapped);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    /* The conversion sees a terminated text: it ends at the first NUL. */
    std::string bytes(reinterpret_cast<const char *>(data), size);
    std::string text = bytes.substr(0, bytes.find('\0'));
    short got = decimal_to_short(text.c_str());
    short expected = model_decimal(text);
    FUZZ_CHECK(got == expected, "decimal_to_short of \"" + text + "\" gave " + std::to_string(got) + ", expected " +
                                    std::to_string(expected));
    /* What the preferences writer prints ("%d") reads back as the same value. */
    std::string printed = std::to_string(got);
    FUZZ_CHECK(decimal_to_short(printed.c_str()) == got, "the printed value " + printed + " does not read back");
    return 0;
}
