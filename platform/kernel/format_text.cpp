/* format_text.cpp: the engine of wsprintf.
 *
 * The text is built whole, then copied into the caller's array with lstrcpyn, so
 * the cut at the array's size is the same character-boundary cut as every other
 * bounded copy of the platform. Widths and precisions count characters (a UTF-8
 * sequence is one), so padded columns line up whatever the text holds.
 */
#include "platform/api/win16.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

/* One parsed conversion: "%", flags, width, precision, an ignored size letter, a type. */
struct conversion {
    bool left_align = false;  /* flag "-": pad on the right */
    bool zero_pad = false;    /* flag "0": pad numbers with zeros after the sign */
    size_t width = 0;         /* minimum characters; 0 when none */
    bool has_precision = false;
    size_t precision = 0;     /* %s: most characters taken; numbers: fewest digits */
    char type = 0;            /* the conversion letter, 0 when the format ended */
};

/* Reads decimal digits at *at, held at cap so a huge number cannot overflow;
 * nothing wider than the whole output can matter anyway. */
size_t read_count(const char *&at, size_t cap)
{
    size_t value = 0;
    while (*at >= '0' && *at <= '9') {
        value = value * 10 + static_cast<size_t>(*at - '0');
        if (value > cap)
            value = cap;
        ++at;
    }
    return value;
}

conversion parse_conversion(const char *&at, size_t cap)
{
    conversion c;
    for (;; ++at) {
        if (*at == '-')
            c.left_align = true;
        else if (*at == '0')
            c.zero_pad = true;
        else
            break;
    }
    c.width = read_count(at, cap);
    if (*at == '.') {
        ++at;
        c.has_precision = true;
        c.precision = read_count(at, cap);
    }
    /* The size letter only told the 16-bit runtime how wide the argument was;
     * the typed arguments carry their own width. */
    if (*at == 'l' || *at == 'h')
        ++at;
    c.type = *at;
    if (*at != '\0')
        ++at;
    return c;
}

size_t count_characters(const char *text, size_t length)
{
    size_t count = 0;
    for (size_t i = 0; i < length; ++count) {
        const size_t left = length - i;
        i += static_cast<size_t>(char_length(text + i, static_cast<int>(left > 4 ? 4 : left), FALSE));
    }
    return count;
}

/* Bytes of the first `characters` characters of text[length]. */
size_t bytes_of_characters(const char *text, size_t length, size_t characters)
{
    size_t i = 0;
    for (size_t taken = 0; i < length && taken < characters; ++taken) {
        const size_t left = length - i;
        i += static_cast<size_t>(char_length(text + i, static_cast<int>(left > 4 ? 4 : left), FALSE));
    }
    return i;
}

void append_padded(std::string &out, const conversion &c, const std::string &body, size_t body_characters)
{
    const size_t pad = c.width > body_characters ? c.width - body_characters : 0;
    if (!c.left_align)
        out.append(pad, ' ');
    out += body;
    if (c.left_align)
        out.append(pad, ' ');
}

void append_text(std::string &out, const conversion &c, const format_arg &arg)
{
    const char *text = arg.text ? arg.text : "(null)";
    size_t length = std::strlen(text);
    if (c.has_precision)
        length = bytes_of_characters(text, length, c.precision);
    append_padded(out, c, std::string(text, length), count_characters(text, length));
}

void append_character(std::string &out, const conversion &c, const format_arg &arg)
{
    const char byte = static_cast<char>(static_cast<unsigned char>(arg.number & 0xFF));
    /* A NUL would end the text early and make the returned count a lie. */
    if (byte == '\0') {
        append_padded(out, c, std::string(), 0);
        return;
    }
    append_padded(out, c, std::string(1, byte), 1);
}

std::string digits_of(unsigned long long magnitude, unsigned base, bool upper)
{
    const char *symbols = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string digits;
    do {
        digits.insert(digits.begin(), symbols[magnitude % base]);
        magnitude /= base;
    } while (magnitude != 0);
    return digits;
}

void append_number(std::string &out, const conversion &c, const format_arg &arg)
{
    const bool is_signed_type = c.type == 'd' || c.type == 'i';
    bool negative = false;
    unsigned long long magnitude = 0;
    if (is_signed_type) {
        negative = arg.kind == format_arg::SIGNED && arg.number < 0;
        magnitude = negative ? 0ull - static_cast<unsigned long long>(arg.number) : static_cast<unsigned long long>(arg.number);
    } else if (arg.kind == format_arg::SIGNED && arg.number < 0 && arg.number >= INT32_MIN) {
        /* A negative int shown unsigned reads as its 32-bit pattern, as %u and %x
         * of an int do in C; only wider values need more bits. */
        magnitude = static_cast<uint32_t>(static_cast<int32_t>(arg.number));
    } else {
        magnitude = static_cast<unsigned long long>(arg.number);
    }

    std::string digits;
    if (!(c.has_precision && c.precision == 0 && magnitude == 0))
        digits = digits_of(magnitude, (c.type == 'x' || c.type == 'X') ? 16 : 10, c.type == 'X');
    if (c.has_precision && digits.size() < c.precision)
        digits.insert(0, c.precision - digits.size(), '0');

    const std::string sign = negative ? "-" : "";
    if (c.zero_pad && !c.left_align && !c.has_precision && c.width > sign.size() + digits.size())
        digits.insert(0, c.width - sign.size() - digits.size(), '0');
    const std::string body = sign + digits;
    append_padded(out, c, body, body.size());
}

bool is_number_kind(const format_arg &arg) { return arg.kind == format_arg::SIGNED || arg.kind == format_arg::UNSIGNED; }

void append_conversion(std::string &out, const conversion &c, const format_arg *arg)
{
    switch (c.type) {
    case 's':
        if (arg && arg->kind == format_arg::TEXT)
            append_text(out, c, *arg);
        return;
    case 'c':
        if (arg && is_number_kind(*arg))
            append_character(out, c, *arg);
        return;
    case 'd':
    case 'i':
    case 'u':
    case 'x':
    case 'X':
        if (arg && is_number_kind(*arg))
            append_number(out, c, *arg);
        return;
    default:
        return;
    }
}

bool takes_argument(char type) { return std::strchr("scdiuxX", type) != nullptr && type != '\0'; }

std::string build(LPCSTR format, const format_arg *args, int arg_count, size_t size)
{
    std::string out;
    int next_arg = 0;
    /* Building stops a few bytes past the cut, enough to see whole the character
     * that straddles it. */
    for (const char *at = format; *at != '\0' && out.size() < size + 4;) {
        if (*at != '%') {
            out += *at++;
            continue;
        }
        ++at;
        if (*at == '%') {
            out += *at++;
            continue;
        }
        const conversion c = parse_conversion(at, size);
        if (!takes_argument(c.type)) {
            /* An unknown conversion letter stands for itself. */
            if (c.type != '\0')
                out += c.type;
            continue;
        }
        const format_arg *arg = (args != nullptr && next_arg < arg_count) ? &args[next_arg] : nullptr;
        ++next_arg;
        append_conversion(out, c, arg);
    }
    return out;
}

} // namespace

int format_text(LPSTR dest, size_t size, LPCSTR format, const format_arg *args, int arg_count)
{
    if (dest == nullptr || size == 0)
        return 0;
    if (format == nullptr) {
        dest[0] = '\0';
        return 0;
    }
    const size_t limit = size > 0x7FFFFFFFu ? 0x7FFFFFFFu : size;
    const std::string text = build(format, args, arg_count, limit);
    lstrcpyn(dest, text.c_str(), static_cast<int>(limit));
    return lstrlen(dest);
}
