/* The entry point, the message loop and the main window's life: creation, closing, destruction. */
#include "shell/main_window.h"

#include "options/preferences.h"
#include "printing/print_job.h"
#include "resources/resource_ids.h"
#include "shell/commands.h"
#include "shell/layout_preview.h"
#include "shell/shell_state.h"
#include "sources/file_list.h"
#include "sources/measure.h"

#define HELP_FILE_NAME "qsheet16.hlp"
#define START_FAILURE_TEXT "Error: can't create the main window"

void move_to_home_position(HWND window)
{
    MoveWindow(window, HOME_LEFT, HOME_TOP, MAIN_WIDTH, MAIN_HEIGHT, TRUE);
}

/* Fills file_list from the command line; returns the number of names it gave. */
static int list_command_line_names(void)
{
    // A negative count means no argument vector was given. split_names clears the list itself and
    // counts empty pieces too: "a.c", two blanks and "b.c" give 3, the middle name being empty.
    if (command_argument_count < 0) {
        int count = 0;
        split_names(&file_list, command_line ? command_line : "", ' ', &count);
        return count;
    }
    /* One argument is one name, blanks and all; the list keeps the first 100. */
    file_list_clear(&file_list);
    for (int i = 0; i < command_argument_count; ++i)
        file_list_add(&file_list, command_arguments[i]);
    // This can exceed the 100 names kept, so it serves as a test for zero and not as the length of
    // file_list.
    return command_argument_count;
}

// Runs inside CreateWindow, before the message loop starts. The order matters: measuring a file
// reads the options and sets both cursors, so preferences and cursors are loaded before the
// command line's files are processed.
static void on_create(HWND window)
{
    main_window = window;
    reset_job_totals();
    // The 12 characters and the closing null fill help_file's 13 bytes exactly; a longer name
    // needs a larger HELP_FILE_SIZE.
    lstrcpy(help_file, HELP_FILE_NAME);
    read_preferences(window);
    arrow_cursor = LoadCursor(nullptr, IDC_ARROW);
    wait_cursor = LoadCursor(nullptr, IDC_WAIT);
    SetCursor(arrow_cursor);
    if (list_command_line_names() != 0) {
        process_files(window, &file_list, 0);
        file_list_clear(&file_list);
    }
    // Drops are accepted last because a drop fills the same file_list that the command line's job
    // has just used.
    DragAcceptFiles(window, TRUE);
}

static void on_destroy(HWND window)
{
    WinHelp(window, help_file, HELP_QUIT, 0);
    // Puts WM_QUIT in the queue, which ends the message loop; the 0 becomes the program's return
    // value.
    PostQuitMessage(0);
    main_window = nullptr;
}

static void on_paint(HWND window)
{
    PAINTSTRUCT paint;
    // BeginPaint also marks the window's invalid area as painted; without it Windows would keep
    // sending WM_PAINT.
    HDC dc = BeginPaint(window, &paint);
    if (dc)
        draw_layout_preview(window, dc);
    EndPaint(window, &paint);
}

LRESULT WNDPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        on_create(window);
        return 0;
    case WM_CLOSE:
        // Sends WM_DESTROY before it returns, so on_destroy has run by the time this case ends.
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        on_destroy(window);
        return 0;
    case WM_COMMAND:
        run_command(window, wparam);
        return 0;
    case WM_DROPFILES:
        print_dropped_files(window, reinterpret_cast<HDROP>(wparam));
        return 0;
    case WM_PAINT:
        on_paint(window);
        return 0;
    default:
        return DefWindowProc(window, message, wparam, lparam);
    }
}

/* Registers the main window class; returns its icon through class_icon, and 0 on failure (nothing left behind). */
static ATOM register_main_class(HINSTANCE instance, HICON *class_icon)
{
    WNDCLASS window_class = {};
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = WNDPROC;
    window_class.cbClsExtra = 0;
    window_class.cbWndExtra = 0;
    window_class.hInstance = instance;
    window_class.hIcon = LoadIcon(instance, MAIN_ICON_NAME);
    window_class.hCursor = LoadCursor(nullptr, IDC_ARROW);
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    // CreateWindow is given no menu, so the window takes this one from its class.
    window_class.lpszMenuName = MAIN_CLASS_NAME;
    window_class.lpszClassName = MAIN_CLASS_NAME;
    ATOM atom = RegisterClass(&window_class);
    if (!atom) {
        if (window_class.hIcon)
            DestroyIcon(window_class.hIcon);
        return 0;
    }
    *class_icon = window_class.hIcon;
    return atom;
}

int quiltsheet_main(HINSTANCE instance, HINSTANCE previous_instance, LPSTR command_text, int show,
                    int argument_count, const char *const *arguments)
{
    // The title and the command-line values are stored before CreateWindow, which uses the title
    // and, through on_create, reads the names.
    lstrcpy(window_title, MAIN_TITLE);
    app_instance = instance;
    command_line = command_text;
    // Without a vector the count is forced to -1, whatever was passed, so that the names are split
    // from command_text.
    command_argument_count = arguments ? argument_count : -1;
    command_arguments = arguments;

    /* A second copy uses the class, icon and menu the first copy made known. */
    BOOL made_class = previous_instance == nullptr;
    HICON class_icon = nullptr;
    if (made_class && !register_main_class(instance, &class_icon)) {
        MessageBox(nullptr, START_FAILURE_TEXT, MAIN_CLASS_NAME, MB_OK | MB_ICONEXCLAMATION);
        return 1;
    }
    HWND window = CreateWindow(MAIN_CLASS_NAME, window_title, MAIN_WINDOW_STYLE, HOME_LEFT, HOME_TOP,
                               MAIN_WIDTH, MAIN_HEIGHT, nullptr, nullptr, instance, nullptr);
    if (!window) {
        // Only the copy that registered the class takes it back, and the class goes before the
        // icon it refers to.
        if (made_class) {
            UnregisterClass(MAIN_CLASS_NAME, instance);
            if (class_icon)
                DestroyIcon(class_icon);
        }
        MessageBox(nullptr, START_FAILURE_TEXT, MAIN_CLASS_NAME, MB_OK | MB_ICONEXCLAMATION);
        return 1;
    }
    move_to_home_position(window);
    ShowWindow(window, show);
    HACCEL accelerators = LoadAccelerators(instance, MAIN_CLASS_NAME);

    MSG message = {};
    while (GetMessage(&message, nullptr, 0, 0)) {
        // A translated key has already reached the window as a command; dispatching it as well
        // would handle it twice.
        if (!TranslateAccelerator(window, accelerators, &message)) {
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
    }
    if (made_class && class_icon)
        DestroyIcon(class_icon);
    return static_cast<int>(message.wParam);
}

int WinMain(HINSTANCE instance, HINSTANCE previous_instance, LPSTR command_text, int show)
{
    return quiltsheet_main(instance, previous_instance, command_text, show, -1, nullptr);
}
