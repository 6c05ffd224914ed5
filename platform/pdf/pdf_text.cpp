/* pdf_text.cpp: numbers, strings and text strings in PDF syntax. */
#include "platform/pdf/pdf_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Fills the buffer backwards from end and returns the first digit, so the caller must leave room
// before end for every digit; nothing is terminated. Zero still yields one digit, since the loop
// tests after writing.
char *format_unsigned(char *end, unsigned long value)
{
    do {
        *--end = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return end;
}

// Empty text passes, so text_string writes it as an empty literal.
bool printable_ascii(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            return false;
    return true;
}

} // namespace

void pdf_text::grow(size_t needed)
{
    // Doubling keeps the copying small over many appends: with 256 bytes held and 700 needed, 512
    // is tried and 1024 allocated.
    size_t capacity = std::max<size_t>(capacity_ * 2, 256);
    while (capacity < needed)
        capacity *= 2;
    std::unique_ptr<char[]> bigger(new char[capacity]);
    if (size_ > 0)
        std::memcpy(bigger.get(), bytes_.get(), size_);
    bytes_ = std::move(bigger);
    capacity_ = capacity;
}

pdf_text &pdf_text::operator<<(long value)
{
    /* Written in place: the numbers of a page's content are short and many. */
    char *out = room(21);
    // Negating in unsigned arithmetic also handles the lowest long, whose magnitude no long can
    // hold.
    unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    if (value < 0)
        *out++ = '-';
    size_t digits = 1;
    for (unsigned long rest = magnitude; rest >= 10; rest /= 10)
        digits++;
    // The digits were counted first because format_unsigned works backwards: started here, its
    // first digit lands exactly at out.
    format_unsigned(out + digits, magnitude);
    size_ = static_cast<size_t>(out + digits - bytes_.get());
    return *this;
}

pdf_text &pdf_text::fixed(double value, int decimals)
{
    static constexpr long scales[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    const int places = decimals < 0 ? 0 : decimals > 6 ? 6 : decimals;
    // Rounding happens once, on the scaled integer: 12.5 at 3 places becomes 12500, cut below to a
    // whole part of 12 and a fraction of 5.
    const long scaled = std::lround(value * scales[places]);
    /* The digits of the scaled value at once, the point put in afterwards: one
     * division by a constant a digit, where the whole and fraction parts apart
     * would take divisions by the scale. */
    char digits[24];
    char *const end = digits + sizeof digits;
    char *first = format_unsigned(end, scaled < 0 ? 0UL - static_cast<unsigned long>(scaled)
                                                  : static_cast<unsigned long>(scaled));
    // Pads until at least one digit stands before the point: 0.05 at 2 places scales to 5, padded
    // to 005, and comes out as 0.05.
    while (end - first <= places)
        *--first = '0';
    int fraction = places;
    // The index counts back from end, starting at the last digit; a fraction of zeros only drops
    // to 0 and the point goes too.
    while (fraction > 0 && end[fraction - places - 1] == '0')
        fraction--;
    const size_t whole = static_cast<size_t>(end - first - places);
    char *out = room(1 + whole + 1 + static_cast<size_t>(fraction));
    char *const start = out;
    /* A value rounding to zero is scaled to 0 and written without its sign. */
    if (scaled < 0)
        *out++ = '-';
    std::memcpy(out, first, whole);
    out += whole;
    if (fraction > 0) {
        *out++ = '.';
        std::memcpy(out, first + whole, static_cast<size_t>(fraction));
        out += fraction;
    }
    size_ += static_cast<size_t>(out - start);
    return *this;
}

pdf_text &pdf_text::literal(std::string_view text)
{
    // Worst case: both parentheses and every byte escaped to two.
    char *out = room(2 + 2 * text.size());
    char *start = out;
    *out++ = '(';
    for (char c : text)
        out = pdf_text::escaped(out, static_cast<unsigned char>(c));
    *out++ = ')';
    size_ += static_cast<size_t>(out - start);
    return *this;
}

pdf_text &pdf_text::codes(const uint16_t *values, size_t count)
{
    // Each code is two bytes, and either may need a backslash.
    char *out = room(2 + 4 * count);
    char *start = out;
    *out++ = '(';
    for (size_t i = 0; i < count; i++) {
        out = pdf_text::escaped(out, static_cast<unsigned char>(values[i] >> 8));
        out = pdf_text::escaped(out, static_cast<unsigned char>(values[i] & 0xFF));
    }
    *out++ = ')';
    size_ += static_cast<size_t>(out - start);
    return *this;
}

pdf_text &pdf_text::hex4(uint32_t value)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    char *out = room(4);
    // Highest digit first; bits above the low 16 are dropped.
    for (int shift = 12; shift >= 0; shift -= 4)
        *out++ = digits[(value >> shift) & 0xF];
    size_ += 4;
    return *this;
}

pdf_text &pdf_text::text_string(std::string_view utf8)
{
    if (printable_ascii(utf8))
        return literal(utf8);
    *this << '<';
    hex4(0xFEFF);
    for (size_t at = 0; at < utf8.size();) {
        // Moves at on by at least one byte even for malformed input, so the loop ends.
        uint32_t code_point = pdf_next_code_point(utf8, at);
        if (code_point >= 0x10000) {
            // Above U+FFFF a surrogate pair is needed: U+1F600 leaves 0xF600, written as D83D
            // DE00.
            code_point -= 0x10000;
            hex4(0xD800 | (code_point >> 10));
            hex4(0xDC00 | (code_point & 0x3FF));
        } else {
            hex4(code_point);
        }
    }
    *this << '>';
    return *this;
}
