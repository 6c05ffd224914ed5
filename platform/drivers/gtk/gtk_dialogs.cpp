/* gtk_dialogs.cpp: fitting a dialog's controls to the desktop's font, and the
 * layout report tests read.
 *
 * Templates were drawn for the system font of Windows 3.1. Before a dialog is
 * first shown, every control is asked whether its template text fits its
 * rectangle in the font GTK shows; when one does not, the dialog's base units
 * grow (never the template) until every text fits, and the core moves the
 * dialog and its controls to the new rectangles, so the core and the screen agree.
 */
#include "platform/drivers/gtk/gtk_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

int scaled(int value, double factor)
{
    return static_cast<int>(std::lround(value * factor));
}

/* Moves the dialog and its controls to rectangles grown by the factor. */
void grow_dialog(HWND dialog, double factor)
{
    window_record *record = user_core::live(dialog);
    if (!record || !record->dialog)
        return;
    record->dialog->units.x = scaled(record->dialog->units.x, factor);
    record->dialog->units.y = scaled(record->dialog->units.y, factor);
    RECT frame = user_core::frame_of(*record);
    RECT client;
    GetClientRect(dialog, &client);
    RECT outer = record->rect;
    MoveWindow(dialog, outer.left, outer.top, scaled(client.right, factor) + frame.left + frame.right,
               scaled(client.bottom, factor) + frame.top + frame.bottom, FALSE);
    for (HWND child : std::vector<HWND>(record->children)) {
        if (!user_core::live(child))
            continue;
        RECT r = child->rect;
        int left = scaled(r.left, factor), top = scaled(r.top, factor);
        MoveWindow(child, left, top, scaled(r.right, factor) - left, scaled(r.bottom, factor) - top, FALSE);
    }
}

double needed_factor(HWND dialog)
{
    double factor = 1.0;
    for (HWND child : dialog->children) {
        gui_view *view = gui_view_of(child);
        if (!view)
            continue;
        double need = 1.0;
        gui_control_fits(*view, child->rect.right - child->rect.left, child->rect.bottom - child->rect.top, &need);
        factor = std::max(factor, need);
    }
    return factor;
}

std::string one_line(const std::string &text)
{
    std::string line;
    for (char c : text)
        line.push_back(c == '\n' || c == '\t' || c == '\r' ? ' ' : c);
    return line;
}

} // namespace

void gui_fit_dialog(HWND dialog)
{
    // Rounding can leave one text a pixel short: a second look settles it.
    for (int pass = 0; pass < 3; ++pass) {
        double factor = needed_factor(dialog);
        if (factor <= 1.0)
            return;
        grow_dialog(dialog, factor);
    }
}

void gui_report_dialog(HWND dialog)
{
    gui_state &state = gtk();
    gui_view *view = gui_view_of(dialog);
    if (state.report_path.empty() || !view || !view->top)
        return;
    // Let GTK place everything before reading where it went.
    for (int turn = 0; turn < 50 && (!gtk_widget_get_mapped(view->top) || g_main_context_pending(nullptr)); ++turn) {
        state.flushing = true;
        g_main_context_iteration(nullptr, !gtk_widget_get_mapped(view->top));
        state.flushing = false;
    }
    FILE *report = std::fopen(state.report_path.c_str(), "a");
    if (!report)
        return;
    GtkAllocation area;
    gtk_widget_get_allocation(view->fixed, &area);
    std::fprintf(report, "dialog\t%s\t%d\t%d\n", one_line(dialog->text).c_str(), area.width, area.height);
    for (HWND child : dialog->children) {
        gui_view *control = gui_view_of(child);
        if (!control)
            continue;
        GtkAllocation place;
        gtk_widget_get_allocation(control->widget, &place);
        double need = 1.0;
        gui_control_fits(*control, place.width, place.height, &need);
        const char *template_text = static_cast<const char *>(g_object_get_data(G_OBJECT(control->widget), "qs-template-text"));
        std::fprintf(report, "control\t%d\t%s\t%d\t%d\t%d\t%d\t%.2f\t%d\t%s\n", child->id, child->window_class->name.c_str(),
                     place.x - area.x, place.y - area.y, place.width, place.height, need,
                     gtk_widget_get_visible(control->widget) ? 1 : 0, one_line(template_text ? template_text : "").c_str());
    }
    std::fprintf(report, "end\n");
    std::fclose(report);
}
