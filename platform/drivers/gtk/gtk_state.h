/* gtk_state.h: the record the GTK driver keeps (internal to platform/drivers/gtk/).
 *
 * Every window of the USER core that the driver shows has a view: a GtkWindow
 * for a top-level window, a widget inside its dialog's GtkFixed for a control.
 * The core stays the owner of all state; a view only shows it. What a person
 * does to a view is queued as an action and run when the core's loop waits, so
 * the program never runs inside a GTK signal handler.
 */
#ifndef QS_PLATFORM_GTK_STATE_H
#define QS_PLATFORM_GTK_STATE_H

#include <gtk/gtk.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/user/driver.h"
#include "platform/user/user_core.h"

/* How a window of the core is shown. */
struct gui_view {
    HWND window = nullptr;             /* the core's window */
    GtkWidget *top = nullptr;          /* top-level windows: the GtkWindow */
    GtkWidget *widget = nullptr;       /* controls: the widget placed in the dialog; top-level: its content box */
    GtkWidget *fixed = nullptr;        /* dialogs: the place box (a GtkFixed) the controls sit in */
    GtkWidget *menu_bar = nullptr;     /* program windows with a menu */
    GtkWidget *canvas = nullptr;       /* program windows: the client area */
    GtkWidget *text_label = nullptr;   /* the label showing the window's text, when a control has one */
    GtkWidget *partner = nullptr;      /* radio buttons: the hidden radio that is active when this one is not */
    cairo_surface_t *picture = nullptr;/* program windows: what the last WM_PAINT drew, client size */
    int break_width = 0;               /* check boxes taller than a line: the text's width beside the indicator */
    bool moving = false;               /* top-level: the core moved it and the window manager has not yet */
    bool erase_pending = false;        /* the core asked for the background to be erased */
    int syncing = 0;                   /* nonzero while the driver itself changes the widget: its signals are not input */
    bool typing_queued = false;        /* edit boxes: the core is yet to hear of what was typed */
};

/* The driver's process-wide record. */
struct gui_state {
    std::map<HWND, std::unique_ptr<gui_view>> views;   /* by core window */
    std::deque<std::function<void()>> actions;         /* a person's input, waiting for the core's loop */
    bool posted = false;                               /* input was posted to the core's queue since the last wait */
    bool flushing = false;                             /* drawing only: input events are held back */
    std::vector<GdkEvent *> held_events;               /* input that came during a flush, replayed at the next wait */
    unsigned posted_modifiers = 0;                     /* GDK modifier bits whose key-down the core was sent */
    GdkEvent *last_key = nullptr;                      /* a copy of the last key event: menus opened by keys need the event that opened them */
    int menu_to_open = -1;                             /* while last_key is handed to GTK again: the menu bar's pop-up it opens */
    frame_metrics frame = {0, 0, 0};                   /* border and caption of the window manager; the menu bar's height */
    GdkCursor *cursor = nullptr;                       /* the cursor shown over every window; null: the default */
    GtkWidget *help_window = nullptr;                  /* the help engine's window, while open */
    std::string report_path;                           /* QS_GTK_REPORT: where dialog layouts are written for tests */
};

gui_state &gtk();

/* The view of a window; null when the driver does not show it. */
gui_view *gui_view_of(HWND window);
/* The GtkWindow a window belongs to (its own, or its top-level's); null when none. */
GtkWindow *gui_toplevel_of(HWND window);
/* Queues a person's action for the core's loop. */
void gui_queue_action(std::function<void()> action);

/* Text of the core (bytes: UTF-8 where valid, else Windows-1252) as UTF-8 for GTK. */
std::string gui_display_text(const std::string &text);

/* The container of a dialog's controls (a GtkFixed), which gives each control exactly its rectangle (gtk_place_box.cpp). */
GtkWidget *gui_place_box_new();

/* Views: made, changed and destroyed as the core tells (gtk_windows.cpp, gtk_controls.cpp). */
void gui_window_created(HWND window);
void gui_window_destroyed(HWND window);
void gui_window_text(HWND window);
void gui_window_place(HWND window);
void gui_window_shown(HWND window, bool shown);
void gui_window_enabled(HWND window, bool enabled);
void gui_window_menu(HWND window);
/* Opens a window's menu bar for the keyboard: drops down its pop-up of that index. */
void gui_open_menu_bar(HWND window, int popup);
/* While the key that asked for a menu is handed to GTK again: drops the pop-up
 * down and returns true (the key is used up); false at any other time. */
bool gui_drop_down_menu(HWND window);
/* True while a window's menu bar has the keyboard (a pop-up open or a title selected). */
bool gui_menu_bar_active(HWND window);
void gui_control_created(HWND control, gui_view &parent_view);
void gui_control_text(gui_view &view);
void gui_control_check(gui_view &view);
void gui_control_focus(gui_view &view);
void gui_control_place(gui_view &view);
/* The natural size a control's text needs inside its widget, in pixels (gtk_controls.cpp). */
bool gui_control_fits(gui_view &view, int width, int height, double *needed_scale);
/* Writes the layout of a dialog that is up to the report file, when one was asked for. */
void gui_report_dialog(HWND dialog);

/* Input (gtk_input.cpp). */
gboolean gui_key_event(GtkWidget *widget, GdkEventKey *event, gpointer window);
/* A top-level window lost the keyboard. */
gboolean gui_focus_lost(GtkWidget *widget, GdkEvent *event, gpointer window);
void gui_install_event_filter();
bool gui_wait_for_input();
void gui_flush_display();
/* Puts a top-level window's cursor on the X server now, whether or not the pointer is in it (gtk_x11_cursor.cpp). */
void gui_define_x_cursor(GtkWidget *top, GdkCursor *cursor);

/* Painting (gtk_paint.cpp). */
HDC gui_begin_paint(HWND window);
void gui_end_paint(HWND window, HDC dc);
gboolean gui_draw_canvas(GtkWidget *widget, cairo_t *cr, gpointer window);
void gui_window_invalidated(HWND window, BOOL erase);

/* Measures (gtk_measures.cpp). */
dialog_base_units gui_base_units(const char *face, int points);
int gui_average_char_width(const char *face, int points);
void gui_note_frame_extents(GtkWidget *top);

/* Asking the user (gtk_message_box.cpp, gtk_file_dialogs.cpp, gtk_desktop.cpp). */
int gui_message_box(HWND owner, const char *text, const char *caption, UINT style);
std::optional<std::vector<std::string>> gui_open_files(const open_dialog_request &request);
std::optional<std::string> gui_choose_font(HWND owner, const char *current, DWORD flags);
std::optional<std::string> gui_clipboard_text();
bool gui_win_help(HWND window, const char *file, UINT command, DWORD data);
void gui_accept_drops(gui_view &view);
/* Starts the desktop's editor of plain text on a path, never Quiltsheet: GIO's default handler, else another; false when none started. */
bool gui_start_text_editor(const std::string &path);

/* Runs a GTK dialog modally over its owner; returns its response. */
int gui_run_dialog(GtkDialog *dialog, HWND owner);

#endif
