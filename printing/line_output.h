/* line_output.h: printing the text of one file into the virtual pages.
 *
 * A file is read in blocks of 2048 bytes; each block is expanded (tabs become
 * blanks, the three kinds of line end become one line feed, NUL becomes a blank,
 * and, when form_feeds_end_vpages is on, a form feed with the line end right after
 * it becomes one form feed, which ends the line and the virtual page)
 * and broken into lines that fit the current virtual page, measured on the
 * printer: a long line wraps onto further lines with the same number, or is cut.
 * A valid UTF-8 sequence is one character: it is never split and counts one
 * column. The line state carries from block to block and is cleared at the end
 * of each file.
 */
#ifndef QS_PRINTING_LINE_OUTPUT_H
#define QS_PRINTING_LINE_OUTPUT_H

#include <cstdint>

#include "platform/api/win16.h"

#define PENDING_LINE_CHARS 1022                        /* most characters on one printed line */
#define PENDING_LINE_SIZE (PENDING_LINE_CHARS * 4 + 1) /* bytes: four per character and a terminator */
#define EXPANDED_BLOCK_SIZE 8192                       /* bytes of one piece of expanded text */

struct line_state_record {
    char pending_line[PENDING_LINE_SIZE]; /* bytes of the line being built, terminated */
    int pending_length;       /* characters in pending_line */
    int pending_bytes;        /* bytes in pending_line */
    long pending_width;       /* width of pending_line in the selected font, dots */
    short skipping_rest;      /* the rest of a cut line is being dropped up to its line feed */
    short after_cr;           /* the last byte was a carriage return not yet made a line end */
    short after_form_feed;    /* a form feed ended the line: 1 its line end may follow, 2 a carriage
                                 return of it was taken and a line feed may follow */
    int64_t tab_column;       /* columns of the current line during expansion */
    int32_t tab_blanks_owed;  /* blanks of a tab not yet written (a piece filled up) */
};

extern struct line_state_record line_state;
extern char expanded_block[EXPANDED_BLOCK_SIZE]; /* expanded text of (a piece of) one block */

/* Prints the named file into the job, showing "Printing %s..." meanwhile; reports a
 * file that cannot be opened or read in a message box owned by window. While the
 * job's sheets are being counted it shows and reports nothing and draws nothing. */
void print_file(HWND window, BOOL clipboard, const char *name);
/* Expands the complete characters bytes[0..count) onto expanded_block from position
 * start until the bytes are used up or the buffer holds no more; stores in *used the
 * bytes consumed (a begun tab counts, its remaining blanks come first next time) and
 * returns the length of the expanded text. */
int expand_block(const char *bytes, int count, int start, int *used);
/* Expands and lays out one block of complete characters, or with last set prints
 * what is pending at the end of a file and clears the line state; returns 1, or 0
 * doing nothing when no job is active or being counted. */
int format_block(const char *bytes, int count, BOOL last);
/* Prints one line at the current position (when its sheet is in the page range),
 * numbered when line_numbering is on, and moves to the next line. */
void print_line(const char *text);
/* Empties the line state, as at the start of a file. */
void clear_line_state(void);

#endif
