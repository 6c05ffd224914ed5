/* gtk_x11_cursor.cpp: a window's cursor put on the X server at once.
 *
 * GDK changes the X cursor of a window only while it knows the pointer to be in
 * it, and learns that from events, which a busy program does not read: moved
 * into the window later, the pointer would show the cursor of the last time it
 * was there. The busy cursor is the one that matters then, so it is set on the
 * X window itself, for the core pointer and every XInput 2 pointer GDK uses. */
#include "platform/drivers/gtk/gtk_state.h"

#include <X11/extensions/XInput2.h>
#include <gdk/gdkx.h>

void gui_define_x_cursor(GtkWidget *top, GdkCursor *cursor)
{
    GdkWindow *window = gtk_widget_get_window(top);
    GdkDisplay *display = gdk_display_get_default();
    if (!window || !GDK_IS_X11_DISPLAY(display) || !GDK_IS_X11_WINDOW(window))
        return;
    Display *x_display = gdk_x11_display_get_xdisplay(display);
    Window x_window = gdk_x11_window_get_xid(window);
    Cursor x_cursor = cursor ? gdk_x11_cursor_get_xcursor(cursor) : None;
    XDefineCursor(x_display, x_window, x_cursor);
    // GDK sets the cursor per XInput 2 device, which outranks the core cursor.
    if (GdkSeat *seat = gdk_display_get_default_seat(display))
        if (GdkDevice *pointer = gdk_seat_get_pointer(seat)) {
            int id = gdk_x11_device_get_id(pointer);
            if (x_cursor != None)
                XIDefineCursor(x_display, id, x_window, x_cursor);
            else
                XIUndefineCursor(x_display, id, x_window);
        }
}
