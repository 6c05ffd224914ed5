/* The Advanced print settings dialog: opening, validation of the boxes, the
 * estimate with two decimals, the Lines--/Lines++ steps, OK and Cancel. */
#include "options/details_dialog.h"

#include "options/options.h"
#include "resources/resource_ids.h"
#include "sources/measure.h"

#define BOX_TEXT_SIZE 120
#define MESSAGE_TEXT_SIZE 120
#define LARGEST_GRID 999 /* most lines, and most columns, of a virtual page */

/* The values Cancel puts back. */
struct details_state_record {
    short opening_lines;   /* options.lines_per_vpage when the dialog opened */
    short opening_columns; /* options.columns_per_vpage when the dialog opened */
    short opening_tabstop; /* options.tabstop when the dialog opened */
};

/* One edit box that validation reads: where its value goes and what it admits. */
struct box_rule_record {
    int id;              /* the edit box */
    short *option;       /* the option an accepted value is stored in */
    short lowest;        /* smallest value accepted */
    short highest;       /* largest value accepted */
    const char *refusal; /* message shown when the value is refused */
};

struct last_estimate_record last_estimate = {0, 0, 1};

static struct details_state_record details_state = {};
static char box_text[BOX_TEXT_SIZE] = "";

void format_hundredths(int32_t hundredths, char (&text)[HUNDREDTHS_TEXT_SIZE])
{
    /* Widened so that the magnitude of the most negative count still fits. */
    long long magnitude = hundredths < 0 ? -static_cast<long long>(hundredths) : hundredths;
    long long whole = magnitude / 100;
    long long rest = magnitude - 100 * whole;
    long long tenths = rest / 10;
    long long units = rest - 10 * tenths;
    wsprintf(text, hundredths < 0 ? "-%u.%u%u" : "%u.%u%u",
             static_cast<unsigned long>(whole), static_cast<unsigned long>(tenths),
             static_cast<unsigned long>(units));
}

/* Runs the estimate, reading the files again when forced or when columns or tab
 * stop differ from those the counts were last measured with through this
 * dialog; a re-measuring run records the values it measured with. */
static void estimate_for_current_options(HWND dialog, BOOL force_remeasure)
{
    if (last_estimate.first_use != 0) {
        last_estimate.columns_per_vpage = options.columns_per_vpage;
        last_estimate.tabstop = options.tabstop;
        last_estimate.first_use = 0;
    }
    BOOL changed = options.columns_per_vpage != last_estimate.columns_per_vpage ||
                   options.tabstop != last_estimate.tabstop;
    BOOL remeasure = force_remeasure || changed;
    if (remeasure) {
        last_estimate.columns_per_vpage = options.columns_per_vpage;
        last_estimate.tabstop = options.tabstop;
    }
    estimate_pages(dialog, remeasure);
}

void show_page_estimate(HWND dialog)
{
    char text[HUNDREDTHS_TEXT_SIZE];
    estimate_for_current_options(dialog, FALSE);
    int32_t vpages = layout_vpages_per_sheet();
    format_hundredths(vpage_hundredths, text);
    SetDlgItemText(dialog, DETAILS_VIRTUAL_PAGES, text);
    format_hundredths(vpage_hundredths / vpages, text);
    SetDlgItemText(dialog, DETAILS_PHYSICAL_PAGES, text);
}

static void open_dialog(HWND dialog)
{
    details_state.opening_lines = options.lines_per_vpage;
    details_state.opening_columns = options.columns_per_vpage;
    details_state.opening_tabstop = options.tabstop;

    SetDlgItemInt(dialog, DETAILS_LINES, static_cast<UINT>(options.lines_per_vpage), FALSE);
    SetDlgItemInt(dialog, DETAILS_COLUMNS, static_cast<UINT>(options.columns_per_vpage), FALSE);
    SetDlgItemInt(dialog, DETAILS_LEFT_MARGIN, static_cast<UINT>(options.left_margin), FALSE);
    /* The right margin always equals the left one: its box only shows it. */
    SetDlgItemInt(dialog, DETAILS_RIGHT_MARGIN, static_cast<UINT>(options.left_margin), FALSE);
    SetDlgItemInt(dialog, DETAILS_TOP_MARGIN, static_cast<UINT>(options.top_margin), FALSE);
    SetDlgItemInt(dialog, DETAILS_HPADDING, static_cast<UINT>(options.hpadding), FALSE);
    SetDlgItemInt(dialog, DETAILS_VPADDING, static_cast<UINT>(options.vpadding), FALSE);
    SetDlgItemInt(dialog, DETAILS_TABSTOP, static_cast<UINT>(options.tabstop), FALSE);
    SetDlgItemInt(dialog, DETAILS_LONGEST_LINE, static_cast<UINT>(longest_line), FALSE);

    show_page_estimate(dialog);

    CheckDlgButton(dialog, DETAILS_WRAP_ACROSS, options.wrap_down == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, DETAILS_TRUNCATE, options.truncate_long_lines != 0 ? BST_CHECKED : BST_UNCHECKED);
}

/* True when the digits typed stand for a number beyond 16 bits, which the
 * decimal conversion would wrap into another, possibly admissible, value. */
static bool beyond_16_bits(LPCSTR text)
{
    const char *c = text;
    while (*c == ' ' || *c == '\t' || *c == '\n' || *c == '\v' || *c == '\f' || *c == '\r')
        c++;
    if (*c == '+' || *c == '-')
        c++;
    long magnitude = 0;
    for (; *c >= '0' && *c <= '9'; c++) {
        magnitude = magnitude * 10 + (*c - '0');
        if (magnitude > 32768)
            return true;
    }
    return false;
}

/* Reads each box in turn: an accepted value is stored at once, a refused one is
 * reported before the next box is read and leaves its option unchanged. */
static void validate_boxes(HWND dialog)
{
    const struct box_rule_record rules[] = {
        {DETAILS_LINES, &options.lines_per_vpage, 1, LARGEST_GRID,
         "Input ignored: Lines per page must be between 1 and 999"},
        {DETAILS_COLUMNS, &options.columns_per_vpage, 1, LARGEST_GRID,
         "Input ignored: Columns per page must be between 1 and 999"},
        {DETAILS_TABSTOP, &options.tabstop, 0, 20,
         "Input ignored: Tabstop size must be between 0 and 20"},
        {DETAILS_HPADDING, &options.hpadding, 0, 99,
         "Input ignored: Horizontal padding must be between 0 and 100 mm"},
        {DETAILS_VPADDING, &options.vpadding, 0, 99,
         "Input ignored: Vertical padding must be between 0 and 100 mm"},
        {DETAILS_LEFT_MARGIN, &options.left_margin, 0, 99,
         "Input ignored: Left margin must be between 0 and 100 mm"},
        {DETAILS_TOP_MARGIN, &options.top_margin, 0, 99,
         "Input ignored: Top margin must be between 0 and 100 mm"},
    };
    for (const struct box_rule_record &rule : rules) {
        GetDlgItemText(dialog, rule.id, box_text, BOX_TEXT_SIZE);
        short value = decimal_to_short(box_text);
        if (beyond_16_bits(box_text) || value < rule.lowest || value > rule.highest) {
            MessageBox(dialog, rule.refusal, "Quiltsheet", MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        *rule.option = value;
    }
}

/* One line more or fewer, the columns following in the grid's ratio. A step
 * that would leave 1..999 lines or columns leaves both as they are, and the
 * ratio is taken as at least 1 hundredth so that a very wide grid divides. */
static void step_lines(HWND dialog, int step)
{
    int32_t lines = options.lines_per_vpage;
    int32_t columns = options.columns_per_vpage;
    if (columns < 1)
        return;
    int32_t new_lines = lines + step;
    if (new_lines < 1 || new_lines > LARGEST_GRID)
        return;
    int32_t ratio = (lines * 100) / columns;
    if (ratio < 1)
        ratio = 1;
    int32_t new_columns = ((new_lines * 10000) / ratio) / 100;
    if (new_columns < 1 || new_columns > LARGEST_GRID)
        return;
    options.lines_per_vpage = static_cast<short>(new_lines);
    options.columns_per_vpage = static_cast<short>(new_columns);
    SetDlgItemInt(dialog, DETAILS_LINES, static_cast<UINT>(new_lines), FALSE);
    SetDlgItemInt(dialog, DETAILS_COLUMNS, static_cast<UINT>(new_columns), FALSE);
    show_page_estimate(dialog);
}

static void accept(HWND dialog)
{
    validate_boxes(dialog);
    short truncate = IsDlgButtonChecked(dialog, DETAILS_TRUNCATE) != 0 ? 1 : 0;
    BOOL truncation_changed = truncate != (options.truncate_long_lines != 0 ? 1 : 0);
    options.truncate_long_lines = truncate;
    /* Columns or tab stop accepted just now change the counts too, so they also
     * re-measure: the estimate shown after the dialog must fit the options. */
    estimate_for_current_options(dialog, truncation_changed);
    options.wrap_down = IsDlgButtonChecked(dialog, DETAILS_WRAP_ACROSS) != 0 ? 0 : 1;
    EndDialog(dialog, 0);
}

/* Margins and paddings accepted by Recalculate stay; lines, columns and tab
 * stop go back, and the files are measured again when the counts were taken
 * with the values now dropped. */
static void cancel(HWND dialog)
{
    options.lines_per_vpage = details_state.opening_lines;
    options.columns_per_vpage = details_state.opening_columns;
    options.tabstop = details_state.opening_tabstop;
    estimate_for_current_options(dialog, FALSE);
    EndDialog(dialog, 0);
}

static void run_command(HWND dialog, int id)
{
    switch (id) {
    case DETAILS_RECALCULATE:
        validate_boxes(dialog);
        show_page_estimate(dialog);
        break;
    case DETAILS_LINES_FEWER: step_lines(dialog, -1); break;
    case DETAILS_LINES_MORE: step_lines(dialog, +1); break;
    case ID_OK_BUTTON: accept(dialog); break;
    case ID_CANCEL_BUTTON: cancel(dialog); break;
    /* The platform's cancel command (Escape, Close) does not end the dialog. */
    default: break;
    }
}

BOOL DETAILS_DIALOG(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        open_dialog(dialog);
        return TRUE;
    case WM_COMMAND:
        run_command(dialog, LOWORD(static_cast<DWORD>(wparam)));
        return TRUE;
    default:
        return FALSE;
    }
}
