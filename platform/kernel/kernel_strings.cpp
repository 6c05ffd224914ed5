/* kernel_strings.cpp: the KERNEL string calls and the character stepping of text.
 *
 * Texts are bytes; a valid UTF-8 sequence is one character and any other byte
 * one Windows-1252 character. The bounded copies cut a long text at a character
 * boundary, so a cut never leaves half a UTF-8 sequence behind.
 */
#include "platform/api/win16.h"
#include "platform/kernel/text_columns.h"

#include <utf8proc.h>

#include <cassert>
#include <cstring>

namespace {

bool is_continuation(unsigned char byte) { return (byte & 0xC0u) == 0x80u; }

/* The length a valid sequence starting with lead would have, and the range its
 * second byte must lie in (that range is what rules out overlong forms,
 * surrogates and values above U+10FFFF); 1 for a byte that starts none. */
int sequence_length(unsigned char lead, unsigned char &second_low, unsigned char &second_high)
{
    second_low = 0x80;
    second_high = 0xBF;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (lead == 0xE0)
            second_low = 0xA0;
        if (lead == 0xED)
            second_high = 0x9F;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (lead == 0xF0)
            second_low = 0x90;
        if (lead == 0xF4)
            second_high = 0x8F;
        return 4;
    }
    return 1;
}

int character_bytes(const unsigned char *text, int n, bool more_follows)
{
    unsigned char second_low = 0;
    unsigned char second_high = 0;
    const int needed = sequence_length(text[0], second_low, second_high);
    if (needed == 1)
        return 1;
    const int present = n < needed ? n : needed;
    if (present >= 2 && (text[1] < second_low || text[1] > second_high))
        return 1;
    for (int i = 2; i < present; ++i)
        if (!is_continuation(text[i]))
            return 1;
    if (present == needed)
        return needed;
    return more_follows ? 0 : 1;
}

int compare_bytes(LPCSTR a, LPCSTR b, bool fold_case)
{
    /* A null text sorts as the empty text, so a caller never crashes on one. */
    const unsigned char *x = reinterpret_cast<const unsigned char *>(a ? a : "");
    const unsigned char *y = reinterpret_cast<const unsigned char *>(b ? b : "");
    for (;; ++x, ++y) {
        unsigned char cx = *x;
        unsigned char cy = *y;
        if (fold_case) {
            if (cx >= 'A' && cx <= 'Z')
                cx = static_cast<unsigned char>(cx - 'A' + 'a');
            if (cy >= 'A' && cy <= 'Z')
                cy = static_cast<unsigned char>(cy - 'A' + 'a');
        }
        if (cx != cy)
            return cx < cy ? -1 : 1;
        if (cx == 0)
            return 0;
    }
}

/* The longest start of text[length] that holds at most limit bytes and ends on a
 * character boundary. */
size_t text_fit_length(const char *text, size_t length, size_t limit)
{
    if (length <= limit)
        return length;
    size_t used = 0;
    while (used < limit) {
        const int step = char_length(text + used, static_cast<int>(length - used > 4 ? 4 : length - used), FALSE);
        if (used + static_cast<size_t>(step) > limit)
            break;
        used += static_cast<size_t>(step);
    }
    return used;
}

} // namespace

int char_length(const char *text, int n, BOOL more_follows)
{
    assert(text != nullptr && n >= 1);
    if (text == nullptr || n < 1)
        return 0;
    return character_bytes(reinterpret_cast<const unsigned char *>(text), n, more_follows != 0);
}

int code_point_columns(uint32_t code_point)
{
    const utf8proc_property_t *property = utf8proc_get_property(static_cast<utf8proc_int32_t>(code_point));
    /* Terminals give controls no width, but here each prints as a character. */
    if (property->category == UTF8PROC_CATEGORY_CC)
        return 1;
    return property->charwidth;
}

int char_columns(const char *text, int n)
{
    assert(text != nullptr && n >= 1);
    if (text == nullptr || n < 1)
        return 0;
    const auto *bytes = reinterpret_cast<const unsigned char *>(text);
    if (bytes[0] < 0x80)
        return 1;
    const int length = character_bytes(bytes, n, false);
    if (length == 1)
        return 1;
    uint32_t code_point = bytes[0] & (0xFFu >> (length + 1));
    for (int i = 1; i < length; i++)
        code_point = (code_point << 6) | (bytes[i] & 0x3Fu);
    return code_point_columns(code_point);
}

int lstrlen(LPCSTR text) { return text ? static_cast<int>(std::strlen(text)) : 0; }

/* Windows orders these texts by its language tables; here the bytes are compared,
 * which is all the program needs (it tests texts for equality). */
int lstrcmp(LPCSTR a, LPCSTR b) { return compare_bytes(a, b, false); }

int lstrcmpi(LPCSTR a, LPCSTR b) { return compare_bytes(a, b, true); }

LPSTR lstrcpyn(LPSTR dest, LPCSTR src, int size)
{
    if (dest == nullptr || size < 1)
        return dest;
    const char *from = src ? src : "";
    const size_t length = std::strlen(from);
    const size_t kept = text_fit_length(from, length, static_cast<size_t>(size) - 1);
    std::memmove(dest, from, kept);
    dest[kept] = '\0';
    return dest;
}

LPSTR lstrcatn(LPSTR dest, LPCSTR src, int size)
{
    if (dest == nullptr || size < 1)
        return dest;
    const size_t capacity = static_cast<size_t>(size);
    const size_t present = strnlen(dest, capacity);
    if (present == capacity) {
        /* The array held no terminator: keep what fits and terminate it. */
        dest[text_fit_length(dest, present, capacity - 1)] = '\0';
        return dest;
    }
    const char *from = src ? src : "";
    const size_t length = std::strlen(from);
    const size_t kept = text_fit_length(from, length, capacity - 1 - present);
    std::memmove(dest + present, from, kept);
    dest[present + kept] = '\0';
    return dest;
}
