/* job_text.h: texts of the print job cut to their buffers.
 *
 * Titles, captions and status texts are built into fixed buffers; a text too long
 * is cut at a whole character (a UTF-8 sequence is never split), so what remains
 * still reads as text.
 */
#ifndef QS_PRINTING_JOB_TEXT_H
#define QS_PRINTING_JOB_TEXT_H

/* Returns how many bytes of text, at most limit, hold only whole characters. */
int whole_chars_within(const char *text, int limit);
/* Copies the text, cut to whole characters, into dest[size]; returns the bytes copied. */
int copy_whole_chars(char *dest, int size, const char *text);
/* Writes head cut to whole characters, then tail whole, into dest[size]; when tail
 * alone does not fit it is cut too. Returns the length written. */
int join_cut_head(char *dest, int size, const char *head, const char *tail);

#endif
