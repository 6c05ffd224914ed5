/* kernel_strings.cpp: the KERNEL string calls and the character stepping of text.
 *
 * Texts are bytes; a valid UTF-8 sequence is one character and any other byte
 * one Windows-1252 character. The bounded copies cut a long text at a character
 * boundary, so a cut never leaves half a UTF-8 sequence behind.
 */
#include "platform/api/win16.h"
#include "platform/kernel/text_columns.h"

#include <utf8proc.h>

#include <array>
#include <atomic>
#include <bit>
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

/* The code point of the valid sequence of length (2 to 4) bytes at bytes. */
uint32_t sequence_code_point(const unsigned char *bytes, int length)
{
    uint32_t code_point = bytes[0] & (0xFFu >> (length + 1));
    for (int i = 1; i < length; i++)
        code_point = (code_point << 6) | (bytes[i] & 0x3Fu);
    return code_point;
}

/* The columns of the character of length bytes (as character_bytes gives it) at bytes. */
int character_columns(const unsigned char *bytes, int length)
{
    return length == 1 ? 1 : code_point_columns(sequence_code_point(bytes, length));
}

/* The columns utf8proc's tables give a code point. */
int utf8proc_columns(uint32_t code_point)
{
    const utf8proc_property_t *property = utf8proc_get_property(static_cast<utf8proc_int32_t>(code_point));
    /* Terminals give controls no width, but here each prints as a character. */
    if (property->category == UTF8PROC_CATEGORY_CC)
        return 1;
    return property->charwidth;
}

/* The columns of code points by blocks of 256, each filled from utf8proc the first
 * time one of its code points is asked: a text asks again and again for the few
 * blocks of its scripts, and this costs a look-up where utf8proc costs a call and
 * two tables. A block two threads fill at once is filled twice, the same. */
constexpr uint32_t column_block_size = 256;
constexpr uint32_t column_block_count = 0x110000 / column_block_size;
std::array<std::atomic<const uint8_t *>, column_block_count> column_blocks{};

/* The columns of a code point whose block is not filled yet (or that is no code point). */
[[gnu::noinline]] int uncached_columns(uint32_t code_point)
{
    if (code_point >= 0x110000)
        return utf8proc_columns(code_point);
    const uint32_t block = code_point / column_block_size;
    auto *columns = new uint8_t[column_block_size];
    for (uint32_t index = 0; index < column_block_size; index++)
        columns[index] = static_cast<uint8_t>(utf8proc_columns(block * column_block_size + index));
    const uint8_t *expected = nullptr;
    if (!column_blocks[block].compare_exchange_strong(expected, columns)) {
        delete[] columns;
        columns = const_cast<uint8_t *>(expected);
    }
    return columns[code_point % column_block_size];
}

inline int cached_columns(uint32_t code_point)
{
    if (code_point < 0x110000) {
        const uint8_t *columns = column_blocks[code_point / column_block_size].load(std::memory_order_acquire);
        if (columns != nullptr)
            return columns[code_point % column_block_size];
    }
    return uncached_columns(code_point);
}

/* The columns of the code points below 0x800 (the two-byte sequences), whole:
 * made from the blocks above the first time a text holds such a sequence. A run
 * of them (Greek, Cyrillic, Hebrew, accented Latin) then costs one load a
 * character. Two threads making it at once make it twice, the same. */
constexpr uint32_t two_byte_limit = 0x800;
std::atomic<const uint8_t *> two_byte_columns{nullptr};

[[gnu::noinline]] const uint8_t *make_two_byte_columns()
{
    auto *columns = new uint8_t[two_byte_limit];
    for (uint32_t code_point = 0; code_point < two_byte_limit; code_point++)
        columns[code_point] = static_cast<uint8_t>(cached_columns(code_point));
    const uint8_t *expected = nullptr;
    if (!two_byte_columns.compare_exchange_strong(expected, columns)) {
        delete[] columns;
        return expected;
    }
    return columns;
}

inline const uint8_t *two_byte_table()
{
    const uint8_t *columns = two_byte_columns.load(std::memory_order_acquire);
    return columns != nullptr ? columns : make_two_byte_columns();
}

/* What character_bytes gives for the n bytes at bytes, the first of them 0x80 or
 * above, with the code point of a sequence of two or more bytes decoded on the way.
 * Whole sequences of two and three bytes, nearly all of them, are told apart
 * without character_bytes' general path. */
inline int decode_character(const unsigned char *bytes, int n, bool more_follows, uint32_t &code_point)
{
    const int short_length = short_sequence(bytes, n, code_point);
    if (short_length > 0)
        return short_length;
    const int length = character_bytes(bytes, n, more_follows);
    if (length > 1)
        code_point = sequence_code_point(bytes, length);
    return length;
}

/* Steps over the characters of bytes[0..n) as char_length delimits them, up to max of
 * them, handing each one's length and columns to take; returns the bytes stepped
 * over (with more_follows, a last sequence the bytes only begin is left). */
template <typename Take>
int step_characters(const unsigned char *bytes, int n, bool more_follows, int max, Take take)
{
    int at = 0;
    for (int count = 0; at < n && count < max; count++) {
        if (bytes[at] < 0x80) {
            take(1, 1);
            at++;
            continue;
        }
        uint32_t code_point = 0;
        const int length = decode_character(bytes + at, n - at, more_follows, code_point);
        if (length == 0)
            break;
        take(length, length == 1 ? 1 : cached_columns(code_point));
        at += length;
    }
    return at;
}

/* Whether the two bytes at bytes begin a whole two-byte sequence (lead 0xC2 to 0xDF,
 * then a continuation byte). */
inline bool two_byte_sequence(const unsigned char *bytes)
{
    return bytes[0] >= 0xC2 && bytes[0] <= 0xDF && is_continuation(bytes[1]);
}

/* The code point of the whole three-byte sequence at bytes, or 0 when the three
 * bytes are no such sequence: a lead 0xE0 to 0xEF, two continuation bytes, and
 * the shortest form of a scalar value (no overlong form, no surrogate). */
inline uint32_t three_byte_code_point(const unsigned char *bytes)
{
    if ((bytes[0] & 0xF0u) != 0xE0u || !is_continuation(bytes[1]) || !is_continuation(bytes[2]))
        return 0;
    const uint32_t code_point = (bytes[0] & 0x0Fu) << 12 | (bytes[1] & 0x3Fu) << 6 | (bytes[2] & 0x3Fu);
    return code_point >= 0x800 && code_point - 0xD800 >= 0x800 ? code_point : 0;
}

/* The code point of the whole four-byte sequence at bytes, or 0 when the four
 * bytes are no such sequence: a lead 0xF0 to 0xF4, three continuation bytes, and
 * a value from 0x10000 to 0x10FFFF. */
inline uint32_t four_byte_code_point(const unsigned char *bytes)
{
    if ((bytes[0] & 0xF8u) != 0xF0u || !is_continuation(bytes[1]) || !is_continuation(bytes[2]) ||
        !is_continuation(bytes[3]))
        return 0;
    const uint32_t code_point =
        (bytes[0] & 0x07u) << 18 | (bytes[1] & 0x3Fu) << 12 | (bytes[2] & 0x3Fu) << 6 | (bytes[3] & 0x3Fu);
    return code_point >= 0x10000 && code_point <= 0x10FFFF ? code_point : 0;
}

/* The columns of the characters of bytes[0..n) as step_characters steps over them,
 * summed, with the bytes stepped over in *stepped. A line of one script is runs of
 * sequences of one length (two bytes for Greek or Cyrillic, three for CJK or box
 * drawing) between runs of ASCII: each run is stepped over in a loop of its own,
 * which tells the next character apart with the fewest tests; a sequence cut short
 * or not valid takes decode_character's way. */
long sum_columns(const unsigned char *bytes, int n, bool more_follows, int &stepped)
{
    long columns = 0;
    int at = 0;
    while (at < n) {
        if (bytes[at] < 0x80) {
            const int from = at;
            do
                at++;
            while (at < n && bytes[at] < 0x80);
            columns += at - from;
            continue;
        }
        if (n - at >= 2 && two_byte_sequence(bytes + at)) {
            const uint8_t *table = two_byte_table();
            do {
                columns += table[(bytes[at] & 0x1Fu) << 6 | (bytes[at + 1] & 0x3Fu)];
                at += 2;
            } while (n - at >= 2 && two_byte_sequence(bytes + at));
            continue;
        }
        if (n - at >= 3) {
            uint32_t code_point = three_byte_code_point(bytes + at);
            if (code_point != 0) {
                do {
                    columns += cached_columns(code_point);
                    at += 3;
                } while (n - at >= 3 && (code_point = three_byte_code_point(bytes + at)) != 0);
                continue;
            }
        }
        if (n - at >= 4) {
            const uint32_t code_point = four_byte_code_point(bytes + at);
            if (code_point != 0) {
                columns += cached_columns(code_point);
                at += 4;
                continue;
            }
        }
        uint32_t code_point = 0;
        const int length = decode_character(bytes + at, n - at, more_follows, code_point);
        if (length == 0)
            break;
        columns += length == 1 ? 1 : cached_columns(code_point);
        at += length;
    }
    stepped = at;
    return columns;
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

int code_point_columns(uint32_t code_point) { return cached_columns(code_point); }

int char_code_point(const char *text, int n, uint32_t *code_point)
{
    assert(text != nullptr && n >= 1 && code_point != nullptr);
    if (text == nullptr || n < 1 || code_point == nullptr)
        return 0;
    const auto *bytes = reinterpret_cast<const unsigned char *>(text);
    if (bytes[0] < 0x80)
        return 1;
    return decode_character(bytes, n, false, *code_point);
}

int char_columns(const char *text, int n)
{
    assert(text != nullptr && n >= 1);
    if (text == nullptr || n < 1)
        return 0;
    const auto *bytes = reinterpret_cast<const unsigned char *>(text);
    if (bytes[0] < 0x80)
        return 1;
    return character_columns(bytes, character_bytes(bytes, n, false));
}

int text_chars(const char *text, int n, BOOL more_follows, TEXT_CHAR *chars, int max, int *used)
{
    int count = 0;
    int stepped = 0;
    if (text != nullptr && chars != nullptr && n > 0 && max > 0)
        stepped = step_characters(reinterpret_cast<const unsigned char *>(text), n, more_follows != 0, max,
                                  [&](int length, int columns) {
                                      chars[count++] = {static_cast<BYTE>(length), static_cast<BYTE>(columns)};
                                  });
    if (used != nullptr)
        *used = stepped;
    return count;
}

long text_columns(const char *text, int n, BOOL more_follows, int *used)
{
    long columns = 0;
    int stepped = 0;
    if (text != nullptr && n > 0)
        columns = sum_columns(reinterpret_cast<const unsigned char *>(text), n, more_follows != 0, stepped);
    if (used != nullptr)
        *used = stepped;
    return columns;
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
