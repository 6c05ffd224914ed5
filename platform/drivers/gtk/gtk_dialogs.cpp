/* gtk_dialogs.cpp: the layout report tests read.
 *
 * A dialog's place and its controls' come from the core alone: its template in
 * dialog units, converted with the base units of the font the dialog is drawn
 * in, measured once when the dialog is made. The report tells, for each
 * control, where GTK put it and whether its template text fits what it was
 * given (its natural size within its allocation), so a test can see any text a
 * person would find cut.
 */
#include "platform/drivers/gtk/gtk_state.h"

#include <cstdio>

namespace {

std::string one_line(const std::string &text)
{
    std::string line;
    for (char c : text)
        line.push_back(c == '\n' || c == '\t' || c == '\r' ? ' ' : c);
    return line;
}

} // namespace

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
    const dialog_base_units units = dialog->dialog ? dialog->dialog->units : dialog_base_units{0, 0};
    std::fprintf(report, "dialog\t%s\t%d\t%d\t%d\t%d\n", one_line(dialog->text).c_str(), area.width, area.height, units.x,
                 units.y);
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
