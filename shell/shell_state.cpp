/* The process-wide values of the application shell, one initialiser per line. */
#include "shell/shell_state.h"

HINSTANCE app_instance = nullptr;
LPSTR command_line = nullptr;
int command_argument_count = -1;
const char *const *command_arguments = nullptr;
HWND main_window = nullptr;
char window_title[WINDOW_TITLE_SIZE] = "";
HCURSOR arrow_cursor = nullptr;
HCURSOR wait_cursor = nullptr;
char help_file[HELP_FILE_SIZE] = "";
