/* The hidden main window, whose title-bar texts drive the progress bar. */
#include "cli/status_window.h"

#include "cli/terminal_report.h"
#include "printing/print_job.h"
#include "resources/resources.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"

namespace {

const char status_window_class[] = "QSHEET_STATUS";

/* How many sheets the job prints: those of its range, up to the last sheet its
 * text needs when that comes first. */
int sheets_of_job(void)
{
    int32_t last = print_job.last_page;
    if (print_job.sheet_total > 0 && print_job.sheet_total < last)
        last = print_job.sheet_total;
    int32_t count = last - print_job.first_page + 1;
    return count > 0 ? static_cast<int>(count) : 0;
}

/* Called by EndPage each time a sheet has gone to the printer. */
BOOL sheet_printed(HDC, int)
{
    sheet_went_out(sheets_of_job());
    return TRUE;
}

LRESULT status_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_SETTEXT) {
        // The first status text of the printing comes after the document has been
        // started: from then on every sheet printed is heard of.
        if (job_active && !print_job.layout_only && print_job.printer_dc != nullptr)
            SetAbortProc(print_job.printer_dc, sheet_printed);
        title_text_changed(reinterpret_cast<const char *>(lparam));
    }
    return DefWindowProc(window, message, wparam, lparam);
}

} // namespace

HWND create_status_window(void)
{
    app_instance = platform_create_instance(&program_resources);
    lstrcpy(window_title, MAIN_TITLE);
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
