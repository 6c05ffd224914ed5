/* commands.h: the menu and accelerator commands, and files dropped on the main window.
 *
 * Most commands hand their work to another unit and then repaint the layout
 * preview or confirm in a message box; the options most used (virtual pages,
 * landscape, line numbers, borders) are switched here directly. A drop prints
 * the dropped files as one job.
 */
#ifndef QS_SHELL_COMMANDS_H
#define QS_SHELL_COMMANDS_H

#include "platform/api/win16.h"

/* Carries out command id for the main window; an unknown id does nothing. */
void run_command(HWND window, WPARAM id);
/* Prints the files of drop as one job (the first 100, in the drop's order) and releases the drop. */
void print_dropped_files(HWND window, HDROP drop);

#endif
