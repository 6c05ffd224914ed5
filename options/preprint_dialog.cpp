/* The Confirm print settings dialog: opening, its commands, OK and Cancel. */
#include "options/preprint_dialog.h"

#include "options/details_dialog.h"
#include "options/options.h"
#include "options/typeface.h"
#include "resources/resource_ids.h"
#include "shell/shell_state.h"
#include "sources/file_list.h"
#include "sources/measure.h"

#define FILE_LIST_TEXT_SIZE 1024
#define MESSAGE_TEXT_SIZE 120
#define LONGEST_PATH 4096 /* bytes of the longest path the system opens, terminator excluded */
#define NOTEPAD_PREFIX "notepad "
#define NOTEPAD_COMMAND_SIZE (sizeof(NOTEPAD_PREFIX) + LONGEST_PATH)

/* What the dialog keeps while it is open. */
struct preprint_state_record {
    short opening_vpages; /* options.vpages when the dialog opened, put back by Cancel */
    short edit_position;  /* index in file_list of the next file "Edit next file" opens */
};

short job_cancelled = 0;

static struct preprint_state_record preprint_state = {};
static char file_list_text[FILE_LIST_TEXT_SIZE] = "";
static char notepad_command[NOTEPAD_COMMAND_SIZE] = "";
static char message_text[MESSAGE_TEXT_SIZE] = "";

static void show_message(HWND dialog, LPCSTR text, UINT style)
{
    MessageBox(dialog, text, "Quiltsheet", style);
}

/* Numbers the job's files " 1:name 2:name ..." and leaves out, unmarked, the
 * first entry that would not fit the text and every one after it. */
static void build_file_list_text(const struct file_list_record *list)
{
    char number[16];
    int count = file_list_count(list);
    int length = 0;
    file_list_text[0] = '\0';
    for (int position = 0; position < count; position++) {
        const char *name = file_list_get(list, position);
        wsprintf(number, " %d:", position + 1);
        int piece_length = lstrlen(number) + lstrlen(name);
        if (length + piece_length + 1 > FILE_LIST_TEXT_SIZE)
            return;
        lstrcat(file_list_text, number);
        lstrcat(file_list_text, name);
        length += piece_length;
    }
}

static void show_page_counts(HWND dialog)
{
    SetDlgItemInt(dialog, PREPRINT_PHYSICAL_PAGES, static_cast<UINT>(physical_pages), FALSE);
    SetDlgItemInt(dialog, PREPRINT_VIRTUAL_PAGES, static_cast<UINT>(virtual_pages), FALSE);
}

static int radio_button_of(short vpages)
{
    switch (vpages) {
    case 1: return PREPRINT_VPAGES_1;
    case 2: return PREPRINT_VPAGES_2;
    case 4: return PREPRINT_VPAGES_4;
    case 8: return PREPRINT_VPAGES_8;
    default: return 0;
    }
}

static short button_state(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) != 0 ? 1 : 0;
}

static void open_dialog(HWND dialog)
{
    preprint_state.opening_vpages = options.vpages;
    preprint_state.edit_position = 0;
    job_cancelled = 0;

    int radio = radio_button_of(options.vpages);
    if (radio != 0) {
        CheckRadioButton(dialog, PREPRINT_VPAGES_1, PREPRINT_VPAGES_8, radio);
    } else {
        wsprintf(message_text, "Error: starting dialog with vpages = %d", options.vpages);
        show_message(dialog, message_text, MB_OK | MB_ICONEXCLAMATION);
    }

    CheckDlgButton(dialog, PREPRINT_BORDERS, options.borders != 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, PREPRINT_CAPTIONS, options.captions != 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, PREPRINT_LINE_NUMBERING, options.line_numbering != 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, PREPRINT_ECONO_MODE, options.econo_mode != 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, PREPRINT_FORCE_LANDSCAPE, options.force_landscape != 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, PREPRINT_SKIP_CONFIRM, options.skip_confirm != 0 ? BST_CHECKED : BST_UNCHECKED);

    show_page_counts(dialog);
    SetDlgItemText(dialog, PREPRINT_CAPTION_COMMENTS, options.caption_comments);
    show_typeface(dialog, PREPRINT_TYPEFACE);

    if (file_count == 0) {
        SetWindowText(dialog, "Confirm print settings [No files selected]");
        SetDlgItemText(dialog, PREPRINT_FILE_LIST, "No files selected for printing");
    } else {
        build_file_list_text(&file_list);
        SetDlgItemText(dialog, PREPRINT_FILE_LIST, file_list_text);
        wsprintf(message_text, "%d files selected", file_count);
        SetDlgItemText(dialog, PREPRINT_FILE_COUNT, message_text);
        wsprintf(message_text, "%d total lines", total_lines);
        SetDlgItemText(dialog, PREPRINT_TOTAL_LINES, message_text);
    }

    SetFocus(GetDlgItem(dialog, ID_OK_BUTTON));
}

static void choose_vpages(HWND dialog, short vpages)
{
    options.vpages = vpages;
    /* The template puts "8" in a radio group of its own (the caption comments
     * box starts a group before it), so the auto buttons alone would leave two
     * of the four checked. */
    CheckRadioButton(dialog, PREPRINT_VPAGES_1, PREPRINT_VPAGES_8, radio_button_of(vpages));
    if (file_count == 0)
        return;
    estimate_pages(dialog, FALSE);
    SetDlgItemInt(dialog, PREPRINT_PHYSICAL_PAGES, static_cast<UINT>(physical_pages), FALSE);
}

static void toggle_landscape(HWND dialog)
{
    options.force_landscape = options.force_landscape != 0 ? 0 : 1;
    if (options.force_landscape != 0) {
        if (MessageBox(dialog, "Change to 132x43 for landscape mode?", "Quiltsheet", MB_YESNO | MB_ICONQUESTION) == IDYES) {
            options.lines_per_vpage = 43;
            options.columns_per_vpage = 132;
        }
    } else {
        if (MessageBox(dialog, "Change to 80x66 for portrait mode?", "Quiltsheet", MB_YESNO | MB_ICONQUESTION) == IDYES) {
            options.lines_per_vpage = 66;
            options.columns_per_vpage = 80;
        }
    }
    estimate_pages(dialog, FALSE);
    show_page_counts(dialog);
}

static void choose_long_pages(HWND dialog)
{
    options.lines_per_vpage = 133;
    estimate_pages(dialog, FALSE);
    show_page_counts(dialog);
}

static void select_font(HWND dialog)
{
    choose_typeface(dialog);
    show_typeface(dialog, PREPRINT_TYPEFACE);
}

static void open_advanced(HWND dialog)
{
    DLGPROC procedure = MakeProcInstance(DETAILS_DIALOG, app_instance);
    DialogBox(app_instance, "DETAILS_DIALOG", dialog, procedure);
    FreeProcInstance(procedure);
    estimate_pages(dialog, FALSE);
    show_page_counts(dialog);
}

/* Opens the next file of the job in the text editor, and says so when no
 * editor could be started. A name too long for any path the system opens is
 * passed over rather than cut, which would open another file. */
static void edit_next_file(HWND dialog)
{
    if (preprint_state.edit_position >= file_list_count(&file_list)) {
        show_message(dialog, "No more files to edit", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const char *name = file_list_get(&file_list, preprint_state.edit_position);
    preprint_state.edit_position++;
    if (lstrlen(name) > LONGEST_PATH)
        return;
    lstrcpy(notepad_command, NOTEPAD_PREFIX);
    lstrcat(notepad_command, name);
    // Nothing to edit with is said, not passed over: the user pressed the button for an editor.
    if (WinExec(notepad_command, SW_SHOW) < 32) {
        lstrcpy(message_text, "No text editor could be started for ");
        lstrcat(message_text, base_name(name));
        show_message(dialog, message_text, MB_OK | MB_ICONEXCLAMATION);
    }
}

static void accept(HWND dialog)
{
    GetDlgItemText(dialog, PREPRINT_CAPTION_COMMENTS, options.caption_comments, OPTION_TEXT_SIZE);
    options.borders = button_state(dialog, PREPRINT_BORDERS);
    options.captions = button_state(dialog, PREPRINT_CAPTIONS);
    options.line_numbering = button_state(dialog, PREPRINT_LINE_NUMBERING);
    options.econo_mode = button_state(dialog, PREPRINT_ECONO_MODE);
    options.force_landscape = button_state(dialog, PREPRINT_FORCE_LANDSCAPE);
    options.skip_confirm = button_state(dialog, PREPRINT_SKIP_CONFIRM);
    EndDialog(dialog, 0);
}

/* Only vpages is undone: every other change made by the buttons took effect at once. */
static void cancel(HWND dialog)
{
    job_cancelled = 1;
    if (options.vpages != preprint_state.opening_vpages) {
        options.vpages = preprint_state.opening_vpages;
        estimate_pages(dialog, FALSE);
    }
    EndDialog(dialog, 0);
}

static void run_command(HWND dialog, int id)
{
    switch (id) {
    case PREPRINT_VPAGES_1: choose_vpages(dialog, 1); break;
    case PREPRINT_VPAGES_2: choose_vpages(dialog, 2); break;
    case PREPRINT_VPAGES_4: choose_vpages(dialog, 4); break;
    case PREPRINT_VPAGES_8: choose_vpages(dialog, 8); break;
    case PREPRINT_FORCE_LANDSCAPE: toggle_landscape(dialog); break;
    case PREPRINT_LONG_LINES: choose_long_pages(dialog); break;
    case PREPRINT_SELECT_FONT: select_font(dialog); break;
    case PREPRINT_ADVANCED: open_advanced(dialog); break;
    case PREPRINT_EDIT_NEXT_FILE: edit_next_file(dialog); break;
    case ID_OK_BUTTON: accept(dialog); break;
    case ID_CANCEL_BUTTON: cancel(dialog); break;
    /* The platform's cancel command (Escape, Close) must not end the dialog:
     * only OK and Cancel decide whether the job prints. */
    default: break;
    }
}

BOOL PREPRINT_DIALOG(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        open_dialog(dialog);
        return FALSE; /* the focus is set on OK already */
    case WM_COMMAND:
        run_command(dialog, LOWORD(static_cast<DWORD>(wparam)));
        return TRUE;
    default:
        return FALSE;
    }
}
