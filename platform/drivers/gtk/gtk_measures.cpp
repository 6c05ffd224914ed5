/* gtk_measures.cpp: the measures of this display: the dialog font's base units
 * and the window manager's frame. */
#include "platform/drivers/gtk/gtk_state.h"

#include <cmath>
#include <map>
#include <utility>

namespace {

struct font_measure {
    int average_width;   /* pixels: the letters A-Z and a-z over 52, rounded, as Windows measures it */
    int height;          /* pixels: the font's line height */
};

/* Measures the font dialogs show: the desktop's own font for the system font (no
 * face), else the face at its size. */
font_measure measure(const char *face, int points)
{
    static std::map<std::pair<std::string, int>, font_measure> cache;
    std::pair<std::string, int> key{face ? face : "", points};
    if (auto found = cache.find(key); found != cache.end())
        return found->second;
    GtkWidget *probe = gtk_label_new("");
    g_object_ref_sink(probe);
    PangoLayout *layout = gtk_widget_create_pango_layout(probe, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    if (!key.first.empty() && points > 0) {
        PangoFontDescription *font = pango_font_description_from_string(key.first.c_str());
        pango_font_description_set_size(font, points * PANGO_SCALE);
        pango_layout_set_font_description(layout, font);
        pango_font_description_free(font);
    }
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    g_object_unref(probe);
    font_measure m = {std::max(1, static_cast<int>(std::lround(width / 52.0))), std::max(1, height)};
    cache[key] = m;
    return m;
}

} // namespace

dialog_base_units gui_base_units(const char *face, int points)
{
    font_measure m = measure(face, points);
    return {m.average_width, m.height};
}

int gui_average_char_width(const char *face, int points)
{
    return measure(face, points).average_width;
}

void gui_note_frame_extents(GtkWidget *top)
{
    GdkWindow *window = gtk_widget_get_window(top);
    if (!window || !gdk_window_is_visible(window))
        return;
    GdkRectangle outer;
    gdk_window_get_frame_extents(window, &outer);
    int x = 0, y = 0;
    gdk_window_get_origin(window, &x, &y);
    int border = std::max(0, x - outer.x);
    int caption = std::max(0, (y - outer.y) - border);
    frame_metrics &frame = gtk().frame;
    if (frame.border == border && frame.caption == caption)
        return;
    // The window manager's decorations are part of the outer rectangle the core
    // keeps, so the contents shrink to keep the outer size the program chose.
    frame.border = border;
    frame.caption = caption;
    for (auto &[core_window, view] : gtk().views) {
        if (view->top && user_core::live(core_window)) {
            gui_window_place(core_window);
            // The client area changed size: the program paints it anew. Queued, so
            // the core's loop wakes for the paint (nothing else may be coming).
            if (view->canvas) {
                HWND repainted = core_window;
                gui_queue_action([repainted] {
                    if (user_core::live(repainted))
                        InvalidateRect(repainted, nullptr, TRUE);
                });
            }
        }
    }
}
