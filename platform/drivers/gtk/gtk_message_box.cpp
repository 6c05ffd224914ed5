/* gtk_message_box.cpp: MessageBox as a GTK message dialog, modal over its owner. */
#include "platform/drivers/gtk/gtk_state.h"

#include <cstdio>

namespace {

// The icon bits are masked out first, so button bits in the same style cannot affect the choice. A
// style without an icon gives GTK_MESSAGE_OTHER, and the visible picture comes separately from
// icon_name.
GtkMessageType message_type(UINT style)
{
    switch (style & MB_ICONMASK) {
    case MB_ICONINFORMATION: return GTK_MESSAGE_INFO;
    case MB_ICONEXCLAMATION: return GTK_MESSAGE_WARNING;
    case MB_ICONSTOP: return GTK_MESSAGE_ERROR;
    case MB_ICONQUESTION: return GTK_MESSAGE_QUESTION;
    default: return GTK_MESSAGE_OTHER;
    }
}

/* The themed icon for a style's icon; null when the style asks for none. */
const char *icon_name(UINT style)
{
    switch (style & MB_ICONMASK) {
    case MB_ICONINFORMATION: return "dialog-information";
    case MB_ICONEXCLAMATION: return "dialog-warning";
    case MB_ICONSTOP: return "dialog-error";
    case MB_ICONQUESTION: return "dialog-question";
    default: return nullptr;
    }
}

/* Once the box is on screen: its icon, buttons and the icon's place go to the
 * tests' report file, when one was asked for. */
void report_box(GtkWidget *box, gpointer icon)
{
    const std::string &path = gtk().report_path;
    if (path.empty())
        return;
    // Append mode adds one line for each box and keeps those of earlier boxes.
    FILE *report = std::fopen(path.c_str(), "a");
    if (!report)
        return;
    std::string buttons;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GtkWidget *area = gtk_dialog_get_action_area(GTK_DIALOG(box));
    G_GNUC_END_IGNORE_DEPRECATIONS
    GList *children = gtk_container_get_children(GTK_CONTAINER(area));
    // Labels are joined by commas with their mnemonic underscores kept, so a Yes/No box gives
    // "_Yes,_No".
    for (GList *c = children; c; c = c->next)
        if (GTK_IS_BUTTON(c->data)) {
            const char *label = gtk_button_get_label(GTK_BUTTON(c->data));
            buttons += buttons.empty() ? "" : ",";
            buttons += label ? label : "";
        }
    // Only the list is freed; the buttons still belong to the action area.
    g_list_free(children);
    int x = 0, y = 0;
    GtkAllocation place = {0, 0, 0, 0, };
    if (GtkWidget *image = static_cast<GtkWidget *>(icon)) {
        // The icon's top-left corner is expressed in the box's coordinates. Without an icon,
        // position and size stay 0.
        gtk_widget_translate_coordinates(image, box, 0, 0, &x, &y);
        gtk_widget_get_allocation(image, &place);
    }
    // Reads back the name gui_message_box stored on the image; it points to a string literal, so
    // it is not freed.
    const char *name = icon ? static_cast<const char *>(g_object_get_data(G_OBJECT(icon), "qs-icon-name")) : "";
    gchar *text = nullptr;
    g_object_get(box, "text", &text, nullptr);
    std::string shown = text ? text : "";
    g_free(text);
    // The record is a single tab-separated line, so line breaks and tabs in the message become
    // spaces.
    for (char &c : shown)
        if (c == '\n' || c == '\t')
            c = ' ';
    std::fprintf(report, "message\t%s\t%s\t%s\t%d\t%d\t%d\t%d\t%s\n", gtk_window_get_title(GTK_WINDOW(box)), name,
                 buttons.c_str(), x, y, place.width, place.height, shown.c_str());
    std::fclose(report);
}

} // namespace

// Blocks in GTK's nested loop and returns the raw GTK response. The dialog is not destroyed here:
// callers still read their selection from it, may run it again, and must destroy it themselves.
// When the owner has no top-level window, the dialog runs without a parent.
int gui_run_dialog(GtkDialog *dialog, HWND owner)
{
    if (GtkWindow *parent = gui_toplevel_of(owner)) {
        gtk_window_set_transient_for(GTK_WINDOW(dialog), parent);
        gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER_ON_PARENT);
    }
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    return gtk_dialog_run(dialog);
}

int gui_message_box(HWND owner, const char *text, const char *caption, UINT style)
{
    UINT type = style & MB_TYPEMASK;
    // The text goes through "%s" so that a percent sign in it is not taken as a format. The parent
    // is null because gui_run_dialog sets it.
    GtkWidget *box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, message_type(style), GTK_BUTTONS_NONE, "%s",
                                            gui_display_text(text).c_str());
    gtk_window_set_title(GTK_WINDOW(box), gui_display_text(caption).c_str());
    // GTK 3's message dialogs draw no icon of their own any more: the style's icon is set as their image.
    GtkWidget *image = nullptr;
    if (const char *icon = icon_name(style)) {
        image = gtk_image_new_from_icon_name(icon, GTK_ICON_SIZE_DIALOG);
        g_object_set_data(G_OBJECT(image), "qs-icon-name", const_cast<char *>(icon));
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(box), image);
        G_GNUC_END_IGNORE_DEPRECATIONS
        gtk_widget_show(image);
    }
    // Connected before the box is first run, since the report is written when it is mapped; image
    // may be null here, which report_box accepts.
    g_signal_connect_after(box, "map", G_CALLBACK(report_box), image);
    if (type == MB_YESNO) {
        gtk_dialog_add_buttons(GTK_DIALOG(box), "_Yes", GTK_RESPONSE_YES, "_No", GTK_RESPONSE_NO, nullptr);
        gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_YES);
    } else if (type == MB_OKCANCEL) {
        gtk_dialog_add_buttons(GTK_DIALOG(box), "_OK", GTK_RESPONSE_OK, "_Cancel", GTK_RESPONSE_CANCEL, nullptr);
        gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
    } else {
        gtk_dialog_add_button(GTK_DIALOG(box), "_OK", GTK_RESPONSE_OK);
        gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
    }
    int answer = IDOK;
    // Repeats only for a Yes/No box closed without an answer: the delete response matches no case
    // below, so the same box runs again.
    for (;;) {
        int response = gui_run_dialog(GTK_DIALOG(box), owner);
        if (response == GTK_RESPONSE_YES) {
            answer = IDYES;
            break;
        }
        if (response == GTK_RESPONSE_NO) {
            answer = IDNO;
            break;
        }
        // Closing an OK/Cancel box counts as Cancel, while closing a box with only OK falls
        // through to IDOK.
        if (response == GTK_RESPONSE_CANCEL || (type == MB_OKCANCEL && response == GTK_RESPONSE_DELETE_EVENT)) {
            answer = IDCANCEL;
            break;
        }
        // A Yes/No question has no Cancel: closing it does not answer it.
        if (type == MB_YESNO)
            continue;
        answer = IDOK;
        break;
    }
    gtk_widget_destroy(box);
    // Handles the pending display events now, so the box leaves the screen even if the caller
    // stays busy afterwards.
    gui_flush_display();
    return answer;
}
