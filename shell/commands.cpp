/* The commands of the main window's menu and accelerator keys, and dropped files. */
#include "shell/commands.h"

#include "options/options.h"
#include "options/preferences.h"
#include "options/preprint_dialog.h"
#include "options/typeface.h"
#include "printing/print_job.h"
#include "resources/resource_ids.h"
#include "shell/about_box.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"
#include "sources/file_list.h"
#include "sources/open_and_clipboard.h"

// Commands arrive in run_command as identifiers and are either passed to another unit or applied
// at once to the shared options. The preview is drawn from those options, so a case that changes a
// field here also invalidates the window. Dropped files take a separate path: the shared file_list
// is emptied, filled from the drop, handed to process_files and cleared again.
#define FILE_MANAGER_COMMAND "winfile"
// Given this in place of an index, DragQueryFile returns the number of files, not a name.
#define DROP_COUNT_QUERY 0xFFFF

static void repaint(HWND window)
{
    // Only marks the window; the drawing comes with the next WM_PAINT. TRUE has the background
    // erased first, so lines of the previous preview do not stay behind.
    InvalidateRect(window, nullptr, TRUE);
}

static void tell(HWND window, LPCSTR text)
{
    MessageBox(window, text, MAIN_CLASS_NAME, MB_OK | MB_ICONINFORMATION);
}

static void move_to_top_left(HWND window)
{
    // Sets the size as well as the place, so a window the user has resized goes back to its
    // standard size.
    MoveWindow(window, 0, 0, MAIN_WIDTH, MAIN_HEIGHT, TRUE);
}

/* The way back from the corner always leads home; from anywhere else to the corner. */
static void toggle_top_left(HWND window)
{
    RECT place;
    GetWindowRect(window, &place);
    // Both edges must be 0: a window at left 0, top 40 still goes to the corner first.
    if (place.left == 0 && place.top == 0)
        move_to_home_position(window);
    else
        move_to_top_left(window);
}

static void show_print_settings(HWND window)
{
    DLGPROC procedure = MakeProcInstance(PREPRINT_DIALOG, app_instance);
    DialogBox(app_instance, "PREPRINT_DIALOG", window, procedure);
    // DialogBox returns only when the dialog has closed, so the procedure instance is no longer
    // being called when it is freed.
    FreeProcInstance(procedure);
}

static void set_vpages(HWND window, short count)
{
    options.vpages = count;
    repaint(window);
}

// Flips an option in place through flag. Any nonzero value counts as on and becomes 0, so the
// result is exactly 0 or 1.
static void toggle(HWND window, short *flag)
{
    *flag = *flag == 0 ? 1 : 0;
    repaint(window);
}

void run_command(HWND window, WPARAM id)
{
    switch (id) {
    case CMD_PRINT_FROM_DISK:
        print_from_disk(window);
        repaint(window);
        break;
    case CMD_PRINT_FROM_CLIPBOARD:
        print_from_clipboard(window);
        break;
    case CMD_FILE_BROWSER:
    case CMD_FILE_MANAGER:
        /* Whether or not a file manager starts, the window goes where files can be dropped on it. */
        WinExec(FILE_MANAGER_COMMAND, SW_SHOW);
        move_to_top_left(window);
        break;
    case CMD_EXIT:
        // Destroys the window directly, without sending WM_CLOSE first.
        DestroyWindow(window);
        break;
    case CMD_SELECT_TYPEFACE:
        choose_typeface(window);
        break;
    case CMD_PRINT_SETTINGS:
        show_print_settings(window);
        repaint(window);
        break;
    case CMD_SAVE_OPTIONS:
        write_preferences(window);
        tell(window, "Current options saved to disk");
        break;
    case CMD_RETURN_TO_SAVED:
        read_preferences(window);
        tell(window, "Returning to saved options");
        // Comes after the message box, so the redraw is asked for once the user has dismissed it.
        repaint(window);
        break;
    case CMD_RETURN_TO_DEFAULTS:
        /* Repainted first, so the preview shows the defaults while the box is open. */
        set_default_options();
        repaint(window);
        tell(window, "Default options restored");
        break;
    case CMD_TOP_LEFT:
        toggle_top_left(window);
        break;
    case CMD_HELP:
        WinHelp(window, help_file, HELP_CONTENTS, 0);
        break;
    case CMD_ABOUT:
        show_about_box(window);
        break;
    case CMD_VPAGES_1:
        set_vpages(window, 1);
        break;
    case CMD_VPAGES_2:
        set_vpages(window, 2);
        break;
    case CMD_VPAGES_4:
        set_vpages(window, 4);
        break;
    case CMD_VPAGES_8:
        set_vpages(window, 8);
        break;
    case CMD_TOGGLE_LANDSCAPE:
        toggle(window, &options.force_landscape);
        break;
    case CMD_TOGGLE_LINE_NUMBERING:
        toggle(window, &options.line_numbering);
        break;
    case CMD_TOGGLE_BORDERS:
        toggle(window, &options.borders);
        break;
    default:
        break;
    }
}

/* Adds the dropped path at index to file_list, at its full length: a name that is opened is never cut. */
static void add_dropped_path(HDROP drop, UINT index)
{
    // With no buffer the call returns the length without the terminator, hence the + 1 below: a
    // path of 12 characters gets 13 bytes.
    UINT length = DragQueryFile(drop, index, nullptr, 0);
    HLOCAL block = LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, length + 1);
    if (!block)
        return;
    char *path = static_cast<char *>(LocalLock(block));
    if (path) {
        DragQueryFile(drop, index, path, length + 1);
        file_list_add(&file_list, path);
        LocalUnlock(block);
    }
    LocalFree(block);
}

void print_dropped_files(HWND window, HDROP drop)
{
    file_list_reset(&file_list);
    UINT count = DragQueryFile(drop, DROP_COUNT_QUERY, nullptr, 0);
    // The limit is tested on the list, not on index, so a path skipped for want of memory does not
    // use up a slot.
    for (UINT index = 0; index < count && file_list_count(&file_list) < FILE_LIST_SLOTS; ++index)
        add_dropped_path(drop, index);
    process_files(window, &file_list, 0);
    file_list_clear(&file_list);
    // Frees the memory behind drop, so it has to follow the last DragQueryFile.
    DragFinish(drop);
}
