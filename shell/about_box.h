/* about_box.h: the About box, with the program's name and a report on the system.
 *
 * The report (processor class, maths coprocessor, interface version, free
 * memory) is built afresh each time the box opens, into a process-wide text the
 * dialog procedure shows. Only OK (or Enter) closes the box.
 */
#ifndef QS_SHELL_ABOUT_BOX_H
#define QS_SHELL_ABOUT_BOX_H

#include "platform/api/win16.h"

#define ABOUT_SYSTEM_TEXT_SIZE 130   /* the longest report is 129 characters */
#define ABOUT_TAGLINE_TEXT_SIZE 64
#define ABOUT_TAGLINE_WORDS "Save time and paper with high-quality output from any printer"

extern char about_system_text[ABOUT_SYSTEM_TEXT_SIZE];   /* three lines: processor, version, memory */
extern char about_tagline_text[ABOUT_TAGLINE_TEXT_SIZE]; /* the tagline */

/* Fills about_system_text from GetWinFlags flags, GetVersion version and GetFreeSpace bytes. */
void build_system_report(DWORD win_flags, DWORD version, DWORD free_bytes);
/* Builds both texts from this system and shows ABOUT_DIALOG owned by owner until it is closed. */
void show_about_box(HWND owner);
/* The dialog procedure; returns nonzero for a message it handled. */
BOOL ABOUT_DIALOG(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

#endif
