/* The print job: from a file list to one printed document. */
#include "printing/print_job.h"

#include "options/options.h"
#include "options/preprint_dialog.h"
#include "printing/job_text.h"
#include "printing/line_output.h"
#include "printing/print_fonts.h"
#include "printing/sheet_layout.h"
#include "shell/shell_state.h"
#include "sources/measure.h"

#define PRINTDLG_SIZE 52
#define DOCINFO_SIZE 10
#define LARGEST_PAGE_NUMBER 0xFFFF /* the dialog's page numbers are 16-bit */
#define MESSAGE_TEXT_SIZE 120

struct print_job_record print_job = {
    .job_title = "",
    .document_name = "",
    .printed_at = "",
    .print_dialog = {},
    .doc_info = {},
    .printer_dc = nullptr,
    .range_chosen = 0,
    .first_page = 0,
    .last_page = 0,
    .page_width = 0,
    .page_height = 0,
    .dots_per_cm_x = 0,
    .dots_per_cm_y = 0,
    .area_left = 0,
    .area_right = 0,
    .area_top = 0,
    .area_bottom = 0,
    .vpage_rects = {},
    .vpages = 0,
    .vpage_slot = 0,
    .text_inset = 0,
    .line_pitch = 0.0f,
    .line_x = 0,
    .line_y = 0,
    .line_y_exact = 0.0f,
    .sheet_number = 0,
    .line_number = 0,
    .sheet_total = 0,
    .sheet_open = 0,
    .vpage_lines = 0,
    .vpage_due = 0,
    .layout_only = 0,
};

short job_active = 0;
short job_counts_sheets = 0;

int landscape_wanted(void)
{
    int vpages = layout_vpages_per_sheet();
    return (vpages == 2 || vpages == 8) && options.lines_per_vpage < 100 ? 1 : 0;
}

static void release_dialog_handles(void)
{
    if (print_job.print_dialog.hDevMode != nullptr)
        GlobalFree(print_job.print_dialog.hDevMode);
    if (print_job.print_dialog.hDevNames != nullptr)
        GlobalFree(print_job.print_dialog.hDevNames);
    print_job.print_dialog.hDevMode = nullptr;
    print_job.print_dialog.hDevNames = nullptr;
}

static void stamp_start_time(void)
{
    if (crt_format_local_time(print_job.printed_at, JOB_TEXT_SIZE, "%d/%m/%y %H:%M", crt_time()) == 0)
        print_job.printed_at[0] = '\0';
}

/* Asks for landscape through the Print Setup dialog of the chosen printer. The
 * device context of the Print dialog is given up; its device mode and names
 * handles carry the choice into the second dialog. Returns the dialog's result. */
static BOOL ask_for_landscape(void)
{
    PRINTDLG *dialog = &print_job.print_dialog;
    if (dialog->hDC != nullptr)
        DeleteDC(dialog->hDC);
    dialog->hDC = nullptr;
    DEVMODE *mode = static_cast<DEVMODE *>(GlobalLock(dialog->hDevMode));
    if (mode != nullptr) {
        mode->dmOrientation = DMORIENT_LANDSCAPE;
        mode->dmFields |= DM_ORIENTATION;
        GlobalUnlock(dialog->hDevMode);
    }
    dialog->Flags = PD_RETURNDC | PD_PRINTSETUP;
    return PrintDlg(dialog);
}

/* Runs the printer dialogs; returns 1 with printer_dc and the page range set, or 0
 * with nothing left to release. */
static int choose_printer(HWND window)
{
    PRINTDLG *dialog = &print_job.print_dialog;
    *dialog = {};
    dialog->lStructSize = PRINTDLG_SIZE;
    dialog->hwndOwner = window;
    /* The dialog opens on All, its range field holding 1 to the estimate. A range
     * names real sheets, which may be more than the estimate: any may be asked for. */
    dialog->Flags = PD_RETURNDC | PD_ALLPAGES;
    int32_t offered = physical_pages > LARGEST_PAGE_NUMBER ? LARGEST_PAGE_NUMBER : physical_pages;
    dialog->nFromPage = 1;
    dialog->nToPage = static_cast<WORD>(offered);
    dialog->nMinPage = 1;
    dialog->nMaxPage = LARGEST_PAGE_NUMBER;
    if (physical_pages == 0)
        MessageBox(window, "Expected pp = 0 in print_file", "Quiltsheet", MB_OK | MB_ICONSTOP);
    if (!PrintDlg(dialog)) {
        release_dialog_handles();
        return 0;
    }
    print_job.range_chosen = (dialog->Flags & PD_PAGENUMS) != 0;
    print_job.first_page = print_job.range_chosen ? dialog->nFromPage : 1;
    /* A range to the dialog's last page number runs to the job's last sheet. */
    BOOL to_the_end = !print_job.range_chosen || dialog->nToPage >= LARGEST_PAGE_NUMBER;
    print_job.last_page = to_the_end ? INT32_MAX : dialog->nToPage;
    if (options.force_landscape || landscape_wanted()) {
        if (!ask_for_landscape()) {
            release_dialog_handles();
            return 0;
        }
    }
    print_job.printer_dc = dialog->hDC;
    if (print_job.printer_dc == nullptr) {
        release_dialog_handles();
        return 0;
    }
    return 1;
}

/* A device under 10 mm has no whole centimetre; it counts as one. */
static int dots_per_cm(int dots, int millimetres)
{
    int centimetres = millimetres / 10;
    return dots / (centimetres < 1 ? 1 : centimetres);
}

static void read_device_metrics(void)
{
    HDC dc = print_job.printer_dc;
    SetMapMode(dc, MM_TEXT);
    print_job.page_height = GetDeviceCaps(dc, VERTRES);
    print_job.page_width = GetDeviceCaps(dc, HORZRES);
    print_job.dots_per_cm_x = dots_per_cm(print_job.page_width, GetDeviceCaps(dc, HORZSIZE));
    print_job.dots_per_cm_y = dots_per_cm(print_job.page_height, GetDeviceCaps(dc, VERTSIZE));
}

/* Puts the position at the top of sheet 1 (begun when in the range), line 1. */
static void begin_first_sheet(void)
{
    print_job.sheet_number = 0;
    print_job.line_number = 1;
    print_job.sheet_open = 0;
    next_sheet();
    place_first_line();
}

static void print_files(HWND window, const struct file_list_record *list, BOOL clipboard)
{
    int count = file_list_count(list);
    for (int position = 0; position < count; position++) {
        if (position > 0)
            next_vpage();
        print_file(window, clipboard, file_list_get(list, position));
    }
}

/* Lays every file out once, drawing nothing, to learn how many sheets the text
 * really needs: the estimate can fall short of it. The printing pass lays the same
 * text out again from the first sheet, so the device keeps what it measured here
 * and gives it again to the questions it is asked again. */
static int32_t count_sheets(HWND window, const struct file_list_record *list, BOOL clipboard)
{
    int32_t chosen_last_page = print_job.last_page;
    print_job.layout_only = 1;
    print_job.last_page = INT32_MAX;
    SetCursor(wait_cursor);
    SetTextFitMemory(print_job.printer_dc, TFM_KEEP);
    begin_first_sheet();
    print_files(window, list, clipboard);
    SetTextFitMemory(print_job.printer_dc, TFM_REUSE);
    int32_t sheets = print_job.sheet_number;
    SetCursor(arrow_cursor);
    print_job.last_page = chosen_last_page;
    print_job.layout_only = 0;
    select_first_font(print_job.printer_dc);
    return sheets;
}

/* Writes "3", "2 to 4" or "from 5 on" for the pages first to last (INT32_MAX: to
 * the end); returns TRUE when they are more than one. */
static BOOL describe_pages(char (&text)[MESSAGE_TEXT_SIZE], int32_t first, int32_t last)
{
    if (last == INT32_MAX)
        wsprintf(text, "from %d on", first);
    else if (first == last)
        wsprintf(text, "%d", first);
    else
        wsprintf(text, "%d to %d", first, last);
    return first != last;
}

/* Holds a chosen range to the sheets the job has, saying so when it reaches past
 * them; returns FALSE, having said so, when it names none of them. */
static BOOL range_names_sheets(HWND window)
{
    int32_t sheets = print_job.sheet_total;
    BOOL past_the_end = print_job.last_page != INT32_MAX && print_job.last_page > sheets;
    if (print_job.first_page <= sheets && !past_the_end)
        return TRUE;
    char asked[MESSAGE_TEXT_SIZE];
    BOOL several = describe_pages(asked, print_job.first_page, print_job.last_page);
    const char *unit = sheets == 1 ? "sheet" : "sheets";
    char text[MESSAGE_TEXT_SIZE];
    if (print_job.first_page > sheets) {
        wsprintf(text, several ? "The job has %d %s; pages %s name none of them, so nothing was printed"
                               : "The job has %d %s; page %s names none of them, so nothing was printed",
                 sheets, unit, asked);
        MessageBox(window, text, "Quiltsheet", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    char printed[MESSAGE_TEXT_SIZE];
    BOOL several_printed = describe_pages(printed, print_job.first_page, sheets);
    wsprintf(text, several_printed ? "The job has %d %s; of pages %s, sheets %s are printed"
                                   : "The job has %d %s; of pages %s, sheet %s is printed",
             sheets, unit, asked, printed);
    print_job.last_page = sheets;
    MessageBox(window, text, "Quiltsheet", MB_OK | MB_ICONINFORMATION);
    return TRUE;
}

/* Releases the job's device, dialog handles and fonts. */
static void release_job_device(void)
{
    DeleteDC(print_job.printer_dc);
    print_job.printer_dc = nullptr;
    print_job.print_dialog.hDC = nullptr;
    release_dialog_handles();
    delete_print_fonts();
}

int start_print_job(HWND window, const char *title, const struct file_list_record *list, BOOL clipboard)
{
    stamp_start_time();
    if (!choose_printer(window))
        return 0;
    read_device_metrics();
    compute_print_area();
    layout_vpages();
    print_job.vpage_slot = print_job.vpages - 1;
    struct vpage_rect sizing;
    font_slot(&sizing);
    create_print_fonts(print_job.printer_dc, &sizing, print_job.page_height - print_job.area_bottom,
                       print_job.page_width);
    /* The sheets the text really takes are counted (one more layout of the text)
     * only when a range must be held to them or captions or the front end show them. */
    BOOL counted = print_job.range_chosen || options.captions || job_counts_sheets;
    print_job.sheet_total = counted ? count_sheets(window, list, clipboard) : 0;
    if (print_job.range_chosen && !range_names_sheets(window)) {
        release_job_device();
        return 0;
    }
    join_cut_front(print_job.job_title, JOB_TEXT_SIZE, title, "");
    copy_whole_chars(print_job.document_name, DOCUMENT_NAME_SIZE, title);
    print_job.doc_info = {};
    print_job.doc_info.cbSize = DOCINFO_SIZE;
    print_job.doc_info.lpszDocName = print_job.document_name;
    print_job.doc_info.lpszOutput = nullptr;
    StartDoc(print_job.printer_dc, &print_job.doc_info);
    job_active = 1;
    begin_first_sheet();
    return 1;
}

int end_print_job(void)
{
    if (!job_active)
        return 0;
    job_active = 0;
    if (print_job.sheet_open)
        EndPage(print_job.printer_dc);
    print_job.sheet_open = 0;
    EndDoc(print_job.printer_dc);
    release_job_device();
    return 1;
}

/* Builds the job's whole title into title[DOCUMENT_NAME_SIZE]. */
static void build_job_title(char (&title)[DOCUMENT_NAME_SIZE], const struct file_list_record *list, BOOL clipboard)
{
    if (clipboard && file_count <= 1) {
        lstrcpy(title, "Clipboard text");
        return;
    }
    char suffix[16] = "";
    if (file_count > 1)
        wsprintf(suffix, "+%d", file_count - 1);
    join_cut_front(title, DOCUMENT_NAME_SIZE, file_list_get(list, 0), suffix);
}

void process_files(HWND window, const struct file_list_record *list, BOOL clipboard)
{
    file_count = file_list_count(list);
    if (file_count == 0) {
        MessageBox(window, "Call to process_files with 0 files to print", "Quiltsheet", MB_OK | MB_ICONINFORMATION);
        return;
    }
    longest_line = 0;
    total_lines = 0;
    measure_files(window, list);
    if (!options.skip_confirm) {
        DLGPROC procedure = MakeProcInstance(PREPRINT_DIALOG, app_instance);
        DialogBox(app_instance, "PREPRINT_DIALOG", window, procedure);
        FreeProcInstance(procedure);
        estimate_pages(window, FALSE);
        if (job_cancelled) {
            reset_job_totals();
            return;
        }
    }
    char title[DOCUMENT_NAME_SIZE];
    build_job_title(title, list, clipboard);
    if (!start_print_job(window, title, list, clipboard)) {
        reset_job_totals();
        return;
    }
    print_files(window, list, clipboard);
    end_print_job();
    reset_job_totals();
}
