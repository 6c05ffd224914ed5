/* open_and_clipboard.h: printing files chosen in the Open dialog, and the clipboard's text.
 *
 * Both fill the file list, run one print job over it and clear it. The
 * clipboard's text is first written to "cliptxt.tmp" in the current directory,
 * made new for the job (private to the user) and deleted after it; when something
 * already has that name the job is refused and it is left alone. The clipboard
 * stays open through the job.
 */
#ifndef QS_SOURCES_OPEN_AND_CLIPBOARD_H
#define QS_SOURCES_OPEN_AND_CLIPBOARD_H

#include "platform/api/win16.h"

#define CLIPBOARD_FILE_NAME "cliptxt.tmp"
/* Room for 100 names of the longest Linux file name (255 bytes) after the longest directory. */
#define OPEN_RESULT_SIZE 32768

/* Lets the user choose files and prints them as one job; a cancelled dialog does nothing. */
void print_from_disk(HWND window);
/* Prints the clipboard's text as one job titled "Clipboard text"; failures are told in message boxes. */
void print_from_clipboard(HWND window);

#endif
