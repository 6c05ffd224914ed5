/* gtk_paint.cpp: the client areas of the program's windows.
 *
 * Each client area keeps the picture its last WM_PAINT drew, in an image surface
 * of the client's size; BeginPaint hands the program a screen device context on
 * that picture and EndPaint asks GTK to show it. GTK's draw handler only copies
 * the picture, so an area uncovered while the program is busy printing is shown
 * at once without running the program, and the program draws only in WM_PAINT.
 */
#include "platform/drivers/gtk/gtk_state.h"
#include "platform/gdi/device.h"

#include <algorithm>

namespace {

/* The class brush's colour, white when the class has none. */
COLORREF background_of(HWND window)
{
    HBRUSH brush = window->window_class->fields.hbrBackground;
    const gdi_object_record *object = brush ? object_from_handle(brush) : nullptr;
    if (!object || object->kind != gdi_kind::brush || object->brush.hollow)
        return 0xFFFFFF;
    return object->brush.colour;
}

void fill(cairo_t *cr, COLORREF colour)
{
    cairo_set_source_rgb(cr, (colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, ((colour >> 16) & 0xFF) / 255.0);
    cairo_paint(cr);
}

/* The picture of a client area at its current size; made blank when new. */
cairo_surface_t *picture_of(gui_view &view)
{
    RECT client;
    GetClientRect(view.window, &client);
    int width = std::max<int>(1, client.right), height = std::max<int>(1, client.bottom);
    if (view.picture &&
        (cairo_image_surface_get_width(view.picture) != width || cairo_image_surface_get_height(view.picture) != height)) {
        cairo_surface_destroy(view.picture);
        view.picture = nullptr;
    }
    if (!view.picture) {
        view.picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        view.erase_pending = true;
    }
    return view.picture;
}

} // namespace

HDC gui_begin_paint(HWND window)
{
    gui_view *view = gui_view_of(window);
    if (!view || !view->canvas) {
        // Windows without a client area of their own (dialogs, controls) draw nowhere.
        cairo_surface_t *nowhere = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
        cairo_t *cr = cairo_create(nowhere);
        HDC dc = screen_dc_create(cr, 1, 1);
        cairo_destroy(cr);
        cairo_surface_destroy(nowhere);
        return dc;
    }
    cairo_surface_t *picture = picture_of(*view);
    cairo_t *cr = cairo_create(picture);
    // The core's WM_ERASEBKGND leaves erasing to the display: it fills with the class brush.
    if (view->erase_pending) {
        fill(cr, background_of(window));
        view->erase_pending = false;
    }
    HDC dc = screen_dc_create(cr, cairo_image_surface_get_width(picture), cairo_image_surface_get_height(picture));
    cairo_destroy(cr);
    return dc;
}

void gui_end_paint(HWND window, HDC dc)
{
    if (dc)
        DeleteDC(dc);
    gui_view *view = gui_view_of(window);
    if (view && view->canvas && view->picture) {
        cairo_surface_flush(view->picture);
        gtk_widget_queue_draw(view->canvas);
    }
}

gboolean gui_draw_canvas(GtkWidget *, cairo_t *cr, gpointer data)
{
    HWND window = static_cast<HWND>(data);
    gui_view *view = gui_view_of(window);
    if (!view || !user_core::live(window))
        return FALSE;
    if (!view->picture) {
        fill(cr, background_of(window));
        return TRUE;
    }
    cairo_set_source_surface(cr, view->picture, 0, 0);
    cairo_paint(cr);
    return TRUE;
}

void gui_window_invalidated(HWND window, BOOL erase)
{
    if (gui_view *view = gui_view_of(window); view && erase)
        view->erase_pending = true;
}
