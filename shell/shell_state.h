/* shell_state.h: the process-wide values the application shell owns.
 *
 * Set once at entry and when the main window is created, read across the
 * program: the instance every dialog is made from, the main window's title that
 * status texts restore, the two cursors shown around long work, and the help
 * file's name. The command line comes as the joined text and, on Linux, also as
 * the argument vector, so that a name holding blanks stays one name.
 */
#ifndef QS_SHELL_SHELL_STATE_H
#define QS_SHELL_SHELL_STATE_H

#include "platform/api/win16.h"

#define WINDOW_TITLE_SIZE 120
#define HELP_FILE_SIZE 13

extern HINSTANCE app_instance;              /* the instance handle passed to the entry point */
extern LPSTR command_line;                  /* the command-line text passed to the entry point */
extern int command_argument_count;          /* names given one per argument; -1: take them from command_line */
extern const char *const *command_arguments; /* those names, command_argument_count of them */
extern HWND main_window;                    /* the main window from its creation to its destruction, else null */
extern char window_title[WINDOW_TITLE_SIZE]; /* MAIN_TITLE, "Quiltsheet16 v 1.0", set at entry */
extern HCURSOR arrow_cursor;                /* the system arrow, loaded at window creation */
extern HCURSOR wait_cursor;                 /* the system hourglass, loaded at window creation */
extern char help_file[HELP_FILE_SIZE];      /* "qsheet16.hlp" */

#endif
