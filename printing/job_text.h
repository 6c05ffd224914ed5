/* job_text.h: texts of the print job cut to their buffers.
 *
 * Titles, captions and status texts are built into fixed buffers; a text too long
 * is cut at a whole character (a UTF-8 sequence is never split), so what remains
 * still reads as text. A name shortened for a caption or title loses its front,
 * marked by an ellipsis, so that the file's own name stays.
 */
#ifndef QS_PRINTING_JOB_TEXT_H
#define QS_PRINTING_JOB_TEXT_H

#define TEXT_ELLIPSIS "\xE2\x80\xA6" /* U+2026, where the front of a shortened text was */
#define TEXT_ELLIPSIS_BYTES 3

/* Returns how many bytes of text, at most limit, hold only whole characters. */
int whole_chars_within(const char *text, int limit);
/* Copies the text, cut to whole characters, into dest[size]; returns the bytes copied. */
int copy_whole_chars(char *dest, int size, const char *text);
/* Writes head cut to whole characters, then tail whole, into dest[size]; when tail
 * alone does not fit it is cut too. Returns the length written. */
int join_cut_head(char *dest, int size, const char *head, const char *tail);
/* Writes head, then tail whole, into dest[size]; when head does not fit, its front
 * gives way to TEXT_ELLIPSIS, whole characters at a time, so that its end (a file's
 * name) stays. When tail alone does not fit it is cut at its end. Returns the length. */
int join_cut_front(char *dest, int size, const char *head, const char *tail);
/* Returns the offset of the character of text that follows the one at offset. */
int next_char_offset(const char *text, int offset);

#endif
