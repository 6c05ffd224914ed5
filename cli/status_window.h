/* status_window.h: the hidden main window qsheet gives the program.
 *
 * The print job and measuring show their progress in the title bar of the window
 * they are given and own their message boxes by it. qsheet creates such a window,
 * never shown, and watches the texts put into its title bar (WM_SETTEXT) to drive
 * the progress bar on the terminal.
 */
#ifndef QS_CLI_STATUS_WINDOW_H
#define QS_CLI_STATUS_WINDOW_H

#include "platform/api/win16.h"

/* Sets up what the program expects of its start-up (instance, window title,
 * cursors) and creates the hidden main window; returns it, or null when it cannot
 * be made. */
HWND create_status_window(void);

#endif
