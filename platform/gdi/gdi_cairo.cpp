/* gdi_cairo.cpp: text, rectangles and lines drawn with cairo. */
#include "platform/gdi/gdi_cairo.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

/* Linear outlines and metrics: every advance is placed by GDI, not by hinting. */
const cairo_font_options_t *text_options()
{
    // Built on the first call and shared by all later ones for the rest of the run, so callers
    // must not change or destroy it.
    static cairo_font_options_t *options = [] {
        cairo_font_options_t *made = cairo_font_options_create();
        cairo_font_options_set_hint_style(made, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(made, CAIRO_HINT_METRICS_OFF);
        return made;
    }();
    return options;
}

/* Shows each run of one face, its clusters giving extraction the text back (in
 * display order, which right-to-left runs read backwards: only the screen and
 * PostScript draw through cairo, and neither is read back). */
void show_runs(cairo_t *cr, const realized_font &font, const text_layout &layout, int x, int baseline)
{
    std::vector<cairo_glyph_t> glyphs;
    std::vector<cairo_text_cluster_t> clusters;
    std::string utf8;
    for (const glyph_run &run : layout.runs) {
        glyphs.clear();
        clusters.clear();
        utf8.clear();
        // The run's first and count index the layout's glyph list, whose positions are relative to
        // the text's origin and baseline.
        for (uint32_t k = run.first; k < run.first + run.count; k++) {
            const placed_glyph &glyph = layout.glyphs[k];
            glyphs.push_back({glyph.glyph, static_cast<double>(x + glyph.x),
                              static_cast<double>(baseline + glyph.y_offset)});
            utf8.append(layout.text, glyph.text_at, glyph.text_length);
            // Cairo requires the clusters to account for every byte and every glyph. A glyph
            // without text joins the cluster before it, so a letter of three bytes followed by its
            // mark gives one cluster of 3 bytes and 2 glyphs. At the start of a run there is none
            // to join, so it opens its own.
            if (glyph.text_length > 0 || clusters.empty())
                clusters.push_back({static_cast<int>(glyph.text_length), 1});
            else
                clusters.back().num_glyphs++;
        }
        cairo_matrix_t matrix = font_matrix(font);
        // The run's scale acts on a matrix built anew for each run, so it does not carry over to
        // the next one, and it leaves height and slant alone.
        matrix.xx *= run.x_scale;
        cairo_set_font_face(cr, font.faces[run.face]->cairo_face);
        cairo_set_font_matrix(cr, &matrix);
        cairo_set_font_options(cr, text_options());
        cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), glyphs.data(),
                               static_cast<int>(glyphs.size()), clusters.data(), static_cast<int>(clusters.size()),
                               static_cast<cairo_text_cluster_flags_t>(0));
    }
}

/* Underline and strike-out as bars of the first face's own position and thickness. */
void decorate(cairo_t *cr, const realized_font &font, int x, int baseline, long width)
{
    if (font.faces.empty() || width <= 0)
        return;
    const loaded_face &face = *font.faces[0];
    double scale = font.y_size / face.units_per_em;
    auto bar = [&](int position, int thickness) {
        // The bar is at least one dot thick and is centred on its position, which counts upwards
        // from the baseline. With a 1000-unit em and a y_size of 50, position -100 and thickness
        // 80 give a bar 4 dots high, from 3 to 7 dots below the baseline.
        double height = std::max(1.0, std::round(thickness * scale));
        double top = baseline - std::round(position * scale) - height / 2;
        cairo_rectangle(cr, x, top, static_cast<double>(width), height);
        cairo_fill(cr);
    };
    if (font.underline)
        bar(face.underline_position, face.underline_thickness);
    if (font.strike_out)
        bar(face.strikeout_position, face.strikeout_thickness);
}

} // namespace


void set_source_colour(cairo_t *cr, COLORREF colour, bool grey)
{
    // A COLORREF holds red in its lowest byte, then green, then blue.
    double red = (colour & 0xFF) / 255.0;
    double green = ((colour >> 8) & 0xFF) / 255.0;
    double blue = ((colour >> 16) & 0xFF) / 255.0;
    // Grey scales each channel's distance from white: black becomes 1 - grey_darkness in all
    // three, and white stays white.
    if (grey) {
        red = 1.0 - (1.0 - red) * grey_darkness;
        green = 1.0 - (1.0 - green) * grey_darkness;
        blue = 1.0 - (1.0 - blue) * grey_darkness;
    }
    cairo_set_source_rgb(cr, red, green, blue);
}

// Measures with the same realized font and the same extra spacing that text_out passes to its
// layout.
long cairo_device::text_width(dc_record &dc, const char *text, int count)
{
    return font_text_width(font_for(*dc.font, dots_per_inch_), text, count, char_extra());
}

int cairo_device::cell_height(dc_record &dc) { return font_for(*dc.font, dots_per_inch_).cell_height; }

// Gives the family actually found, or the requested name when no face was loaded.
std::string cairo_device::face_name(dc_record &dc) { return realized_face_name(font_for(*dc.font, dots_per_inch_)); }

BOOL cairo_device::text_out(dc_record &dc, int x, int y, const char *text, int count)
{
    cairo_t *cr = canvas(dc);
    if (!cr)
        return FALSE;
    realized_font &font = font_for(*dc.font, dots_per_inch_);
    // The caller's y is the top of the character cell, while glyphs are placed from the baseline.
    int baseline = y + font.ascent;
    // The layout is a member overwritten by each call, so nothing may keep pointers into it from
    // one text to the next.
    lay_out_text(font, text, count, char_extra(), layout_);
    // The background has to be filled before the glyphs, or it would cover them. It spans the full
    // cell height and the laid-out width.
    if (dc.bk_mode == OPAQUE && layout_.width > 0) {
        set_source_colour(cr, dc.bk_colour, false);
        cairo_rectangle(cr, x, y, static_cast<double>(layout_.width), font.cell_height);
        cairo_fill(cr);
    }
    if (!layout_.glyphs.empty()) {
        set_source_colour(cr, dc.text_colour, font.grey);
        show_runs(cr, font, layout_, x, baseline);
        decorate(cr, font, x, baseline, layout_.width);
    }
    // A cairo context keeps its first error, so this also reports a failure from an earlier
    // drawing call on the same canvas.
    return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}

void cairo_device::set_pen(cairo_t *cr, const logical_pen &pen) const
{
    set_source_colour(cr, pen.colour, false);
    cairo_set_line_width(cr, pen.width);
    /* One-dot lines end square at their end point; wider ones round, as Windows'
     * geometric pens do. Dashes are Windows' screen pattern scaled to the device. */
    cairo_set_line_cap(cr, pen.width > 1 ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    // At 600 dots per inch the unit is 6.25, so a dash is 112.5 dots long with a gap of 37.5.
    double unit = dots_per_inch_ / 96.0;
    if (pen.style == PS_DASH) {
        double dashes[] = {18 * unit, 6 * unit};
        cairo_set_dash(cr, dashes, 2, 0);
    } else if (pen.style == PS_DOT) {
        double dots[] = {3 * unit, 3 * unit};
        cairo_set_dash(cr, dots, 2, 0);
    } else {
        // The dash pattern stays set in the context, so a solid pen has to clear what an earlier
        // pen left.
        cairo_set_dash(cr, nullptr, 0, 0);
    }
}

BOOL cairo_device::rectangle(dc_record &dc, int left, int top, int right, int bottom)
{
    cairo_t *cr = canvas(dc);
    if (!cr)
        return FALSE;
    const logical_brush &brush = dc.brush->brush;
    // The fill comes first so that the outline lies on top of it. A rectangle with its corners
    // swapped gets no fill.
    if (!brush.hollow && right > left && bottom > top) {
        set_source_colour(cr, brush.colour, false);
        cairo_rectangle(cr, left, top, right - left, bottom - top);
        cairo_fill(cr);
    }
    const logical_pen &pen = dc.pen->pen;
    // The outline is skipped if the pen is wider than the rectangle, which would make the inset
    // path's size negative.
    if (pen.style != PS_NULL && right - left >= pen.width && bottom - top >= pen.width) {
        set_pen(cr, pen);
        // Cairo strokes evenly on both sides of a path, so insetting by half the pen keeps the
        // outline inside the bounds: from 10 to 110 with a pen of 4, the path runs from 12 to 108
        // and the ink covers 10 to 110.
        double inset = pen.width / 2.0;
        cairo_rectangle(cr, left + inset, top + inset, right - left - pen.width, bottom - top - pen.width);
        // Mitred joins keep the corners square; set_pen chooses the caps but not the join.
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        cairo_stroke(cr);
    }
    return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}

// Draws from the current position, which is read here but not moved. A null pen counts as success
// with nothing drawn.
BOOL cairo_device::line_to(dc_record &dc, int x, int y)
{
    cairo_t *cr = canvas(dc);
    if (!cr)
        return FALSE;
    const logical_pen &pen = dc.pen->pen;
    if (pen.style == PS_NULL)
        return TRUE;
    set_pen(cr, pen);
    /* A line of odd width runs through the middle of its dots; across an upright or
     * level line only, so it still starts and stops on the dot edges it names. */
    double half = (pen.width % 2) ? 0.5 : 0.0;
    POINT from = dc.position;
    // A level line shifts only in y, an upright one only in x, and a slanting one in both. With
    // width 1, a line from (10, 20) to (50, 20) runs at y 20.5 and fills dot row 20 from column 10
    // through 49; unshifted, it would straddle rows 19 and 20.
    double across_x = from.x == x || from.y != y ? half : 0.0;
    double across_y = from.y == y || from.x != x ? half : 0.0;
    cairo_move_to(cr, from.x + across_x, from.y + across_y);
    cairo_line_to(cr, x + across_x, y + across_y);
    cairo_stroke(cr);
    return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}
