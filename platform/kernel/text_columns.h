/* text_columns.h: the columns of a code point and the decoding of a character, for
 * the platform's own layers.
 *
 * The program asks char_columns (win16_kernel.h) with bytes; the devices, which
 * have decoded their text already, ask with the code point. Both count as
 * terminals do, from utf8proc's tables of East Asian Width and general category.
 */
#ifndef QS_PLATFORM_KERNEL_TEXT_COLUMNS_H
#define QS_PLATFORM_KERNEL_TEXT_COLUMNS_H

#include <cstdint>

/* 0, 1 or 2: the columns of the character (see char_columns); controls take 1. */
int code_point_columns(uint32_t code_point);

/* The length of the character at text[0] of the n >= 1 bytes available, as
 * char_length gives it when no more input follows, with the code point of a UTF-8
 * sequence of two or more bytes stored in *code_point (left alone for one byte,
 * whose meaning is the caller's), so that a device decodes a character once. */
int char_code_point(const char *text, int n, uint32_t *code_point);

/* The length of the whole UTF-8 sequence of two or three bytes at bytes[0] (n >= 1
 * bytes available), its code point stored in code_point; 0 when the bytes begin no
 * such sequence (one byte, four, a sequence cut short or not valid: the caller's
 * general path tells those apart). Nearly all text of other scripts is made of these
 * sequences, so every layer that decodes text decodes them here, in line. */
inline int short_sequence(const unsigned char *bytes, int n, uint32_t &code_point)
{
    const uint32_t lead = bytes[0];
    if (lead >= 0xC2 && lead <= 0xDF && n >= 2 && (bytes[1] & 0xC0) == 0x80) {
        code_point = (lead & 0x1F) << 6 | (bytes[1] & 0x3Fu);
        return 2;
    }
    /* The shortest form of a scalar value: no overlong form, no surrogate. */
    if (lead >= 0xE0 && lead <= 0xEF && n >= 3 && (bytes[1] & 0xC0) == 0x80 && (bytes[2] & 0xC0) == 0x80) {
        const uint32_t value = (lead & 0x0F) << 12 | (bytes[1] & 0x3Fu) << 6 | (bytes[2] & 0x3Fu);
        if (value >= 0x800 && (value < 0xD800 || value > 0xDFFF)) {
            code_point = value;
            return 3;
        }
    }
    return 0;
}

#endif
