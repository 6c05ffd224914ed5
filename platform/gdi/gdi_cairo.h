/* gdi_cairo.h: drawing GDI calls with cairo, shared by the printer and the screen.
 *
 * A cairo device measures with the advance tables of font_face.h and draws in
 * user units that are device dots (the printer scales its context by 72/600; the
 * screen's pixels are dots already). Windows' pixel rules are kept: a rectangle's
 * right and bottom edges lie just outside it and its outline lies inside; a line
 * one dot wide covers the dots from its start up to, not including, its end; the
 * text cell's top left is the point given; with OPAQUE background mode the cell
 * is first filled with the background colour.
 */
#ifndef QS_PLATFORM_GDI_CAIRO_H
#define QS_PLATFORM_GDI_CAIRO_H

#include "platform/gdi/device.h"
#include "platform/gdi/font_face.h"
#include "platform/gdi/text_layout.h"

#include <cairo.h>

/* The drawing half of a device over a cairo context. */
class cairo_device : public gdi_device {
public:
    explicit cairo_device(int dots_per_inch) : dots_per_inch_(dots_per_inch) {}

    long text_width(dc_record &dc, const char *text, int count) override;
    int cell_height(dc_record &dc) override;
    std::string face_name(dc_record &dc) override;
    BOOL text_out(dc_record &dc, int x, int y, const char *text, int count) override;
    BOOL rectangle(dc_record &dc, int left, int top, int right, int bottom) override;
    BOOL line_to(dc_record &dc, int x, int y) override;

protected:
    /* The context to draw on now, or null when drawing is not possible (no page open). */
    virtual cairo_t *canvas(dc_record &dc) = 0;
    int dots_per_inch() const { return dots_per_inch_; }

private:
    int dots_per_inch_;
    text_layout layout_;   /* the last TextOut laid out, kept for its buffers */
    void set_pen(cairo_t *cr, const logical_pen &pen) const;
};

/* Sets a COLORREF as cairo's source, lightened to the grey of a light font when asked. */
void set_source_colour(cairo_t *cr, COLORREF colour, bool grey);

#endif
