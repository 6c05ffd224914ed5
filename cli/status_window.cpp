/* The hidden main window, whose title-bar texts drive the progress bar. */
#include "cli/status_window.h"

#include "cli/terminal_report.h"
#include "printing/print_job.h"
#include "resources/resources.h"
#include "shell/shell_state.h"

namespace {

const char status_window_class[] = "QSHEET_STATUS";

LRESULT status_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_SETTEXT) {
        if (job_active)
            sheets_changed(print_job.sheet_number);
        title_text_changed(reinterpret_cast<const char *>(lparam));
    }
    return DefWindowProc(window, message, wparam, lparam);
}

} // namespace

HWND create_status_window(void)
{
    app_instance = platform_create_instance(&program_resources);
    lstrcpy(window_title, "Quiltsheet16 v 1.0");
    arrow_cursor = LoadCursor(nullptr, IDC_ARROW);
    wait_cursor = LoadCursor(nullptr, IDC_WAIT);

    WNDCLASS window_class = {};
    window_class.lpfnWndProc = status_window_procedure;
    window_class.hInstance = app_instance;
    window_class.hCursor = arrow_cursor;
    window_class.lpszClassName = status_window_class;
    if (RegisterClass(&window_class) == 0)
        return nullptr;
    // Never shown: the window only carries the status texts and owns the messages.
    return CreateWindow(status_window_class, window_title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 290, 220,
                        nullptr, nullptr, app_instance, nullptr);
}
