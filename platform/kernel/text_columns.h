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

#endif
