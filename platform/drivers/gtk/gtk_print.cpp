/* gtk_print.cpp: the Print and Print Setup dialogs. */
#include "platform/drivers/gtk/gtk_print.h"
#include "platform/drivers/gtk/gtk_state.h"
#include "platform/printer/cups_queues.h"
#include "platform/printer/printer.h"

#include <gtk/gtkunixprint.h>

#include <glib/gi18n.h>

#include <algorithm>
#include <unistd.h>

namespace {

// One row pairs a Windows paper id with GTK's name for the same size. The table is read both ways:
// page_setup_for goes from id to name, paper_id from name to id, so a size added here works in
// both directions.
struct paper_name {
    short id;             /* DMPAPER_... */
    const char *gtk_name; /* GTK's (PWG) name of the size */
};

/* id, GTK name */
const paper_name papers[] = {
    {DMPAPER_A3, GTK_PAPER_NAME_A3}, {DMPAPER_A4, GTK_PAPER_NAME_A4},       {DMPAPER_A5, GTK_PAPER_NAME_A5},
    {DMPAPER_LETTER, GTK_PAPER_NAME_LETTER}, {DMPAPER_LEGAL, GTK_PAPER_NAME_LEGAL},
};

// Gives 0 both for no size and for a size outside the table; read_page_setup tests the pointer
// again to tell the two apart.
short paper_id(GtkPaperSize *size)
{
    if (!size)
        return 0;
    const char *name = gtk_paper_size_get_name(size);
    for (const auto &p : papers)
        if (g_strcmp0(name, p.gtk_name) == 0)
            return p.id;
    return 0;
}

/* The page setup a dialog opens on: the request's paper (else the system's) and orientation. */
GtkPageSetup *page_setup_for(const print_request &request)
{
    GtkPageSetup *setup = gtk_page_setup_new();
    // The system's paper stands unless the request names a known id, or DMPAPER_USER with both
    // measures positive. Those measures are tenths of a millimetre, so 2159 becomes 215.9 mm.
    sheet_size wanted = system_paper();
    if (const paper_size *numbered = paper_by_id(request.paper))
        wanted = {numbered->id, numbered->width_mm, numbered->height_mm};
    else if (request.paper == DMPAPER_USER && request.paper_width > 0 && request.paper_length > 0)
        wanted = {DMPAPER_USER, request.paper_width / 10.0, request.paper_length / 10.0};
    GtkPaperSize *size = nullptr;
    // The ids in the table are distinct, so at most one size is allocated here and the single free
    // below is enough.
    for (const auto &p : papers)
        if (p.id == wanted.id)
            size = gtk_paper_size_new(p.gtk_name);
    // Reached for DMPAPER_USER and for any numbered paper without a row in the table: GTK then
    // gets the bare measures.
    if (!size)
        size = gtk_paper_size_new_custom("custom", "Custom", wanted.width_mm, wanted.height_mm, GTK_UNIT_MM);
    gtk_page_setup_set_paper_size(setup, size);
    // The setup keeps its own copy of the size, so this one must be freed here.
    gtk_paper_size_free(size);
    gtk_page_setup_set_orientation(setup, request.orientation == DMORIENT_LANDSCAPE ? GTK_PAGE_ORIENTATION_LANDSCAPE
                                                                                    : GTK_PAGE_ORIENTATION_PORTRAIT);
    // The caller owns the returned setup and drops it once a dialog has taken it.
    return setup;
}

// Fills in the orientation and paper of the answer. With no setup, both keep the values the answer
// was made with.
void read_page_setup(GtkPageSetup *setup, print_answer &answer)
{
    if (!setup)
        return;
    GtkPageOrientation orientation = gtk_page_setup_get_orientation(setup);
    // A DEVMODE knows only two orientations, so both landscape turns count as landscape and both
    // portrait turns as portrait.
    answer.orientation = orientation == GTK_PAGE_ORIENTATION_LANDSCAPE || orientation == GTK_PAGE_ORIENTATION_REVERSE_LANDSCAPE
                             ? DMORIENT_LANDSCAPE
                             : DMORIENT_PORTRAIT;
    GtkPaperSize *size = gtk_page_setup_get_paper_size(setup);
    answer.paper = paper_id(size);
    // A size the table lacks is looked up by its millimetres instead. Only this branch writes the
    // width and length, in tenths of a millimetre and rounded by the added half: 215.9 mm gives
    // 2159. For a paper found in the table the id alone is set.
    if (answer.paper == 0 && size) {
        sheet_size sheet = sheet_of_size(gtk_paper_size_get_width(size, GTK_UNIT_MM),
                                         gtk_paper_size_get_height(size, GTK_UNIT_MM));
        answer.paper = sheet.id;
        answer.paper_width = static_cast<short>(sheet.width_mm * 10 + 0.5);
        answer.paper_length = static_cast<short>(sheet.height_mm * 10 + 0.5);
    }
}

/* The copies and sides chosen in the dialog, as a DEVMODE holds them. GTK's
 * horizontal duplex turns the sheet about its long edge, as IPP's
 * two-sided-long-edge, which is Windows' vertical duplex. */
void read_copies_and_sides(GtkPrintSettings *settings, print_answer &answer)
{
    // The clamp keeps the count within 1 to 999, which also fits the short: 0 becomes 1 and 1500
    // becomes 999.
    answer.copies = static_cast<short>(std::clamp(gtk_print_settings_get_n_copies(settings), 1, 999));
    switch (gtk_print_settings_get_duplex(settings)) {
    case GTK_PRINT_DUPLEX_HORIZONTAL: answer.duplex = DMDUP_VERTICAL; break;
    case GTK_PRINT_DUPLEX_VERTICAL: answer.duplex = DMDUP_HORIZONTAL; break;
    default: answer.duplex = DMDUP_SIMPLEX; break;
    }
}

std::string current_directory()
{
    // With a null buffer getcwd allocates the string itself, hence the free below. It fails when,
    // say, the directory has been removed; the root then stands in, so the path stays absolute.
    char *here = getcwd(nullptr, 0);
    std::string directory = here ? here : "/";
    free(here);
    return directory;
}

/* The printer the dialog opens on: the one of the request, else CUPS's default, else the file. */
GtkPrintSettings *settings_for(const print_request &request)
{
    GtkPrintSettings *settings = gtk_print_settings_new();
    std::string file = current_directory() + "/quiltsheet.pdf";
    std::string format = "pdf";
    if (request.printer && request.printer->kind == print_target_kind::cups_queue) {
        gtk_print_settings_set_printer(settings, request.printer->name.c_str());
    } else if (request.printer && (request.printer->kind == print_target_kind::pdf_file ||
                                   request.printer->kind == print_target_kind::ps_file)) {
        // An empty name or "-" gives no path to show, so the default file stays. A relative name
        // is put under the current directory, because g_filename_to_uri accepts absolute paths
        // only.
        if (!request.printer->name.empty() && request.printer->name != "-")
            file = request.printer->name[0] == '/' ? request.printer->name : current_directory() + "/" + request.printer->name;
        format = request.printer->kind == print_target_kind::ps_file ? "ps" : "pdf";
    } else if (std::optional<std::string> queue = cups_default_queue()) {
        gtk_print_settings_set_printer(settings, queue->c_str());
    }
    // Still unset for a request that prints to a file, and when there is no request printer and
    // CUPS has no default queue.
    if (!gtk_print_settings_get_printer(settings)) {
        // GTK's file printer goes by its name in the user's language.
        gtk_print_settings_set_printer(settings, g_dgettext("gtk30", "Print to File"));
    }
    // Set even when a queue is chosen, so the file printer already has a name and format if the
    // user switches to it.
    if (gchar *uri = g_filename_to_uri(file.c_str(), nullptr, nullptr)) {
        gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
        g_free(uri);
    }
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, format.c_str());
    return settings;
}

/* Where the chosen printer prints: a file of the file printer, or a CUPS queue. */
std::optional<print_target> target_of(GtkPrinter *printer, GtkPrintSettings *settings)
{
    if (!printer)
        return std::nullopt;
    print_target target;
    if (gtk_printer_is_virtual(printer)) {
        const char *uri = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI);
        const char *format = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT);
        // The strings from the settings belong to them, but the path is a new one and is freed
        // after the copy. A missing URI, or one that is not a local file, gives no path and so no
        // target.
        gchar *path = uri ? g_filename_from_uri(uri, nullptr, nullptr) : nullptr;
        if (!path)
            return std::nullopt;
        target.kind = g_strcmp0(format, "ps") == 0 ? print_target_kind::ps_file : print_target_kind::pdf_file;
        target.name = path;
        g_free(path);
        return target;
    }
    target.kind = print_target_kind::cups_queue;
    target.name = gtk_printer_get_name(printer);
    return target;
}

void read_page_range(GtkPrintSettings *settings, const print_request &request, print_answer &answer)
{
    // Every choice but an explicit range, the current page included, counts as all pages.
    if (gtk_print_settings_get_print_pages(settings) != GTK_PRINT_PAGES_RANGES) {
        answer.all_pages = true;
        return;
    }
    gint count = 0;
    GtkPageRange *ranges = gtk_print_settings_get_page_ranges(settings, &count);
    if (!ranges || count < 1) {
        g_free(ranges);
        answer.all_pages = true;
        return;
    }
    // One range is all a Windows printer dialog gives: from the lowest page asked to the highest.
    int from = ranges[0].start, to = ranges[0].end;
    // GTK counts pages from 0. Pages 2-3 and 7-9 arrive as {1,2} and {6,8} and merge to 1 and 8,
    // which are pages 2 to 9; the pages between the ranges are included.
    for (gint i = 1; i < count; ++i) {
        from = std::min(from, ranges[i].start);
        to = std::max(to, ranges[i].end);
    }
    g_free(ranges);
    // Low is at least 1 and high at least low, as std::clamp needs its bounds in order. With pages
    // 1 to 5 allowed, 2 to 9 becomes 2 to 5; the last page is clamped from the first one up, so
    // the range never runs backwards.
    int low = std::max<int>(1, request.min_page), high = std::max<int>(low, request.max_page);
    answer.from_page = static_cast<WORD>(std::clamp(from + 1, low, high));
    answer.to_page = static_cast<WORD>(std::clamp(to + 1, static_cast<int>(answer.from_page), high));
}

/* The core window of the visible top-level window made last; null when none shows. */
HWND front_core_window()
{
    HWND front = nullptr;
    for (auto &[window, view] : gtk().views)
        if (view->top && gtk_widget_get_visible(view->top))
            front = window;
    return front;
}

GtkWindow *front_window()
{
    HWND front = front_core_window();
    // Null leaves the dialog without a parent window. The lookup adds no entry, since front came
    // from the same map.
    return front ? GTK_WINDOW(gtk().views[front]->top) : nullptr;
}

print_answer print_dialog(const print_request &request)
{
    print_answer answer;
    GtkWidget *dialog = gtk_print_unix_dialog_new("Print", front_window());
    GtkPrintUnixDialog *print = GTK_PRINT_UNIX_DIALOG(dialog);
    // The job makes its own PDF or PostScript: the file printer offers those two.
    gtk_print_unix_dialog_set_manual_capabilities(
        print, static_cast<GtkPrintCapabilities>(GTK_PRINT_CAPABILITY_GENERATE_PDF | GTK_PRINT_CAPABILITY_GENERATE_PS |
                                                 GTK_PRINT_CAPABILITY_PAGE_SET));
    GtkPrintSettings *settings = settings_for(request);
    // The range field holds the record's range either way; the dialog opens on it
    // only with PD_PAGENUMS, else on All (PD_ALLPAGES), as the Windows dialog does.
    if (request.from_page > 0 && request.to_page > 0) {
        // The request counts pages from 1 and GTK from 0, so 3 to 5 is stored as {2,4}.
        GtkPageRange range = {std::max(0, request.from_page - 1), std::max(0, request.to_page - 1)};
        gtk_print_settings_set_page_ranges(settings, &range, 1);
    }
    gtk_print_settings_set_print_pages(settings, (request.flags & PD_PAGENUMS) ? GTK_PRINT_PAGES_RANGES
                                                                                : GTK_PRINT_PAGES_ALL);
    gtk_print_unix_dialog_set_settings(print, settings);
    g_object_unref(settings);
    GtkPageSetup *setup = page_setup_for(request);
    gtk_print_unix_dialog_set_page_setup(print, setup);
    g_object_unref(setup);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    // Runs a main loop of its own until the dialog is answered; being modal, it keeps input from
    // the program's other windows meanwhile.
    int response = gtk_dialog_run(GTK_DIALOG(dialog));
    // Closing the window counts as cancelling too, since only OK is accepted.
    if (response != GTK_RESPONSE_OK) {
        answer.cancel = true;
    } else {
        GtkPrintSettings *chosen = gtk_print_unix_dialog_get_settings(print);
        answer.target = target_of(gtk_print_unix_dialog_get_selected_printer(print), chosen);
        // Without a printer or a usable file path there is nowhere to print, so OK is answered as
        // a cancel.
        if (!answer.target)
            answer.cancel = true;
        read_page_range(chosen, request, answer);
        read_copies_and_sides(chosen, answer);
        read_page_setup(gtk_print_unix_dialog_get_page_setup(print), answer);
        // The settings are a new reference and are released here; the printer and page setup still
        // belong to the dialog, so all reading comes before its destruction.
        g_object_unref(chosen);
    }
    gtk_widget_destroy(dialog);
    // Lets GTK take the dialog off the screen before the core goes on; input arriving meanwhile is
    // held for the next wait.
    gui_flush_display();
    return answer;
}

// Takes only paper and orientation from the user: the target, copies and page range of the answer
// are left as made. The request's printer is passed in just for the dialog to open on.
print_answer setup_dialog(const print_request &request)
{
    print_answer answer;
    GtkWidget *dialog = gtk_page_setup_unix_dialog_new("Print Setup", front_window());
    GtkPageSetupUnixDialog *page = GTK_PAGE_SETUP_UNIX_DIALOG(dialog);
    GtkPrintSettings *settings = settings_for(request);
    gtk_page_setup_unix_dialog_set_print_settings(page, settings);
    g_object_unref(settings);
    GtkPageSetup *setup = page_setup_for(request);
    gtk_page_setup_unix_dialog_set_page_setup(page, setup);
    g_object_unref(setup);
    // Makes Enter answer OK.
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    int response = gtk_dialog_run(GTK_DIALOG(dialog));
    if (response != GTK_RESPONSE_OK)
        answer.cancel = true;
    else
        read_page_setup(gtk_page_setup_unix_dialog_get_page_setup(page), answer);
    gtk_widget_destroy(dialog);
    gui_flush_display();
    return answer;
}

} // namespace

print_answer gui_answer_print_dialog(const print_request &request)
{
    return request.setup ? setup_dialog(request) : print_dialog(request);
}

void gui_report_printer_failure(const char *text)
{
    // Without any text no box is shown, and the first character below is sure to exist.
    if (text == nullptr || text[0] == '\0')
        return;
    /* The printer's words begin a sentence of their own here. */
    std::string shown = text;
    // Changes ASCII letters only, so the first byte of a multibyte UTF-8 character is left intact.
    shown[0] = static_cast<char>(g_ascii_toupper(shown[0]));
    MessageBox(front_core_window(), shown.c_str(), "Printer", MB_OK | MB_ICONEXCLAMATION);
}
