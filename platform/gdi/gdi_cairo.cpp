/* gdi_cairo.cpp: text, rectangles and lines drawn with cairo. */
#include "platform/gdi/gdi_cairo.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

/* Linear outlines and metrics: every advance is placed by GDI, not by hinting. */
const cairo_font_options_t *text_options()
{
    static cairo_font_options_t *options = [] {
        cairo_font_options_t *made = cairo_font_options_create();
        cairo_font_options_set_hint_style(made, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(made, CAIRO_HINT_METRICS_OFF);
        return made;
    }();
    return options;
}

/* A character has no glyph of its own in text extraction when it is a control. */
uint32_t extracted_code_point(uint32_t code_point)
{
    if (code_point < 0x20 || code_point == 0x7F || (code_point >= 0x80 && code_point < 0xA0))
        return 0xFFFD;
    return code_point;
}

/* One text_out laid out: glyphs at whole-dot positions, the UTF-8 text and one
 * cluster per character, so extraction gives the text back. */
struct laid_out_text {
    std::vector<cairo_glyph_t> glyphs;
    std::vector<uint16_t> faces;
    std::vector<std::string> characters; /* the UTF-8 of each glyph */
    long width = 0;
};

laid_out_text lay_out(realized_font &font, int x, int baseline, const char *text, int count, int extra)
{
    laid_out_text laid;
    long pen = x;
    int i = 0;
    while (i < count) {
        uint32_t code_point = 0;
        i += decode_char(text + i, count - i, &code_point);
        const font_glyph &glyph = glyph_of(font, code_point);
        laid.glyphs.push_back({glyph.glyph, static_cast<double>(pen), static_cast<double>(baseline)});
        laid.faces.push_back(glyph.face);
        std::string character;
        append_utf8(character, extracted_code_point(code_point));
        laid.characters.push_back(character);
        pen += glyph.advance + extra;
    }
    laid.width = pen - x;
    return laid;
}

void show_runs(cairo_t *cr, const realized_font &font, const laid_out_text &laid)
{
    cairo_matrix_t matrix = font_matrix(font);
    size_t start = 0;
    while (start < laid.glyphs.size()) {
        size_t end = start;
        while (end < laid.glyphs.size() && laid.faces[end] == laid.faces[start])
            end++;
        std::string utf8;
        std::vector<cairo_text_cluster_t> clusters;
        for (size_t k = start; k < end; k++) {
            utf8 += laid.characters[k];
            clusters.push_back({static_cast<int>(laid.characters[k].size()), 1});
        }
        cairo_set_font_face(cr, font.faces[laid.faces[start]]->cairo_face);
        cairo_set_font_matrix(cr, &matrix);
        cairo_set_font_options(cr, text_options());
        cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), &laid.glyphs[start],
                               static_cast<int>(end - start), clusters.data(), static_cast<int>(clusters.size()),
                               static_cast<cairo_text_cluster_flags_t>(0));
        start = end;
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

void append_utf8(std::string &text, uint32_t code_point)
{
    if (code_point < 0x80) {
        text += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        text += static_cast<char>(0xC0 | (code_point >> 6));
        text += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        text += static_cast<char>(0xE0 | (code_point >> 12));
        text += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code_point >> 18));
        text += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

void set_source_colour(cairo_t *cr, COLORREF colour, bool grey)
{
    double red = (colour & 0xFF) / 255.0;
    double green = ((colour >> 8) & 0xFF) / 255.0;
    double blue = ((colour >> 16) & 0xFF) / 255.0;
    if (grey) {
        red = 1.0 - (1.0 - red) * grey_darkness;
        green = 1.0 - (1.0 - green) * grey_darkness;
        blue = 1.0 - (1.0 - blue) * grey_darkness;
    }
    cairo_set_source_rgb(cr, red, green, blue);
}

long cairo_device::text_width(dc_record &dc, const char *text, int count)
{
    return font_text_width(font_for(*dc.font, dots_per_inch_), text, count, char_extra());
}

int cairo_device::cell_height(dc_record &dc) { return font_for(*dc.font, dots_per_inch_).cell_height; }

BOOL cairo_device::text_out(dc_record &dc, int x, int y, const char *text, int count)
{
    cairo_t *cr = canvas(dc);
    if (!cr)
        return FALSE;
    realized_font &font = font_for(*dc.font, dots_per_inch_);
    int baseline = y + font.ascent;
    laid_out_text laid = lay_out(font, x, baseline, text, count, char_extra());
    if (dc.bk_mode == OPAQUE && laid.width > 0) {
        set_source_colour(cr, dc.bk_colour, false);
        cairo_rectangle(cr, x, y, static_cast<double>(laid.width), font.cell_height);
        cairo_fill(cr);
    }
    if (!font.faces.empty() && !laid.glyphs.empty()) {
        set_source_colour(cr, dc.text_colour, font.grey);
        show_runs(cr, font, laid);
        decorate(cr, font, x, baseline, laid.width);
    }
    return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}

void cairo_device::set_pen(cairo_t *cr, const logical_pen &pen) const
{
    set_source_colour(cr, pen.colour, false);
    cairo_set_line_width(cr, pen.width);
    /* One-dot lines end square at their end point; wider ones round, as Windows'
     * geometric pens do. Dashes are Windows' screen pattern scaled to the device. */
    cairo_set_line_cap(cr, pen.width > 1 ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    double unit = dots_per_inch_ / 96.0;
    if (pen.style == PS_DASH) {
        double dashes[] = {18 * unit, 6 * unit};
        cairo_set_dash(cr, dashes, 2, 0);
    } else if (pen.style == PS_DOT) {
        double dots[] = {3 * unit, 3 * unit};
        cairo_set_dash(cr, dots, 2, 0);
    } else {
        cairo_set_dash(cr, nullptr, 0, 0);
    }
}

BOOL cairo_device::rectangle(dc_record &dc, int left, int top, int right, int bottom)
{
    cairo_t *cr = canvas(dc);
    if (!cr)
        return FALSE;
    const logical_brush &brush = dc.brush->brush;
    if (!brush.hollow && right > left && bottom > top) {
        set_source_colour(cr, brush.colour, false);
        cairo_rectangle(cr, left, top, right - left, bottom - top);
        cairo_fill(cr);
    }
    const logical_pen &pen = dc.pen->pen;
    if (pen.style != PS_NULL && right - left >= pen.width && bottom - top >= pen.width) {
        set_pen(cr, pen);
        double inset = pen.width / 2.0;
        cairo_rectangle(cr, left + inset, top + inset, right - left - pen.width, bottom - top - pen.width);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        cairo_stroke(cr);
    }
    return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}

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
    double across_x = from.x == x || from.y != y ? half : 0.0;
    double across_y = from.y == y || from.x != x ? half : 0.0;
    cairo_move_to(cr, from.x + across_x, from.y + across_y);
    cairo_line_to(cr, x + across_x, y + across_y);
    cairo_stroke(cr);
    return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}
