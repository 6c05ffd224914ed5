/* main_window.h: the program's entry point and its main window.
 *
 * The entry point builds the title, makes the window class known (first copy
 * only), creates the main window (which loads the options and prints the files
 * named on the command line while still invisible), places and shows it, and
 * runs the one message loop, where alone the accelerator keys are translated.
 * WNDPROC handles creation, closing and destruction here and hands commands,
 * drops and painting to their units.
 */
#ifndef QS_SHELL_MAIN_WINDOW_H
#define QS_SHELL_MAIN_WINDOW_H

#include "platform/api/win16.h"
#include "resources/program_version.h"

#define MAIN_CLASS_NAME "Quiltsheet"   /* window class, menu and accelerator table */
#define MAIN_ICON_NAME "qsheet"        /* the group icon, stored as QSHEET */
#define MAIN_WINDOW_STYLE (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX)
#define HOME_LEFT 200                  /* home position, screen pixels */
#define HOME_TOP 200
#define MAIN_WIDTH 290                 /* outer size, pixels; the window never changes it */
#define MAIN_HEIGHT 220
#define MAIN_TITLE MAIN_CLASS_NAME "16 v " PROGRAM_VERSION  /* the title bar at rest: "Quiltsheet16 v 1.0" */

/* Runs the program; returns the wParam of the WM_QUIT that ended the loop, or 1
 * when the main window could not be made (after telling the user). The names of
 * the command line are taken one per entry of arguments (argument_count of them,
 * a name may hold blanks) or, when argument_count is negative, split from
 * command_text at single blanks. */
int quiltsheet_main(HINSTANCE instance, HINSTANCE previous_instance, LPSTR command_text, int show,
                    int argument_count, const char *const *arguments);
/* The standard entry: quiltsheet_main with the names split from command_text. */
int WinMain(HINSTANCE instance, HINSTANCE previous_instance, LPSTR command_text, int show);
/* The main window procedure; returns 0 for every message it handles, else DefWindowProc's result. */
LRESULT WNDPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
/* Moves the window to (200, 200) at 290 x 220 and repaints it. */
void move_to_home_position(HWND window);

#endif
