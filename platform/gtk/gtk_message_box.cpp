/* gtk_message_box.cpp: MessageBox as a GTK message dialog, modal over its owner. */
#include "platform/gtk/gtk_state.h"

namespace {

// The icon is a number within the masked bits, not a set of flags: MB_ICONEXCLAMATION (0x30)
// contains the bits of both MB_ICONSTOP (0x10) and MB_ICONQUESTION (0x20). The whole field must be
// compared.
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

} // namespace

// Blocks in a nested main loop until the dialog gets a response, and leaves the dialog for the
// caller to destroy. An owner without a toplevel only loses the placement over a parent; the
// dialog is still modal.
int gtk_run_dialog(GtkDialog *dialog, HWND owner)
{
    if (GtkWindow *parent = gtk_toplevel_of(owner)) {
        gtk_window_set_transient_for(GTK_WINDOW(dialog), parent);
        gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER_ON_PARENT);
    }
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    return gtk_dialog_run(dialog);
}

int gtk_message_box(HWND owner, const char *text, const char *caption, UINT style)
{
    UINT type = style & MB_TYPEMASK;
    // The text is passed through "%s" so that a percent sign in it is shown and not read as a
    // format.
    GtkWidget *box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, message_type(style), GTK_BUTTONS_NONE, "%s",
                                            gtk_display_text(text).c_str());
    gtk_window_set_title(GTK_WINDOW(box), gtk_display_text(caption).c_str());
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
    // gtk_dialog_run leaves the box alive when it is closed, so the same box can be run again.
    for (;;) {
        int response = gtk_run_dialog(GTK_DIALOG(box), owner);
        if (response == GTK_RESPONSE_YES) {
            answer = IDYES;
            break;
        }
        if (response == GTK_RESPONSE_NO) {
            answer = IDNO;
            break;
        }
        // Closing an OK/Cancel box counts as Cancel.
        if (response == GTK_RESPONSE_CANCEL || (type == MB_OKCANCEL && response == GTK_RESPONSE_DELETE_EVENT)) {
            answer = IDCANCEL;
            break;
        }
        // A Yes/No question has no Cancel: closing it does not answer it.
        if (type == MB_YESNO)
            continue;
        // Reached by pressing OK, or by closing a box that has only that button.
        answer = IDOK;
        break;
    }
    gtk_widget_destroy(box);
    gtk_flush_display();
    return answer;
}
