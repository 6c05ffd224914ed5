/* pdf_device.cpp: the printer's PDF device, drawing PDF content itself.
 *
 * The device model is the cairo printer's: 600 dots per inch, the origin at the
 * printable area's top left, the sheet, caps and output of printer_port, and the
 * realized fonts, fallback faces and whole-dot advances of font_face.h, so what
 * GetTextExtent measures is what is drawn. Each page's content is one stream in
 * dots (the page's matrix scales dots to points, y upwards, so a dot's y is
 * written negated), deflated and written to the output when the page ends.
 * Text is compact: one text object holds the page's text until something that is
 * not text is drawn; each TextOut starts its line by a move relative to the line
 * before it (the leading's own step is the ' operator), its leading blanks are a
 * move rather than glyphs, and its glyphs are one-byte codes in strings advanced
 * by the W arrays of pdf_fonts.h, a string per run of one shown font.
 */
#include "platform/gdi/device.h"
#include "platform/gdi/font_face.h"
#include "platform/gdi/gdi_cairo.h"
#include "platform/gdi/text_layout.h"
#include "platform/pdf/pdf_fonts.h"
#include "platform/pdf/pdf_writer.h"
#include "platform/printer/pdf_device.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double points_per_dot = 72.0 / printer_dpi;
constexpr double oblique_shear = 0.2;     /* the slant of a face without italic, as font_matrix() */
constexpr COLORREF white = 0xFFFFFF;

/* What the page's graphics and text state holds now, so that nothing is set twice. */
struct page_state {
    long fill = 0;            /* 0xRRGGBB of the non-stroking colour; -1 unknown */
    long stroke = 0;          /* of the stroking colour */
    double line_width = 1;    /* dots */
    int dash = PS_SOLID;      /* the pen style whose dashes are set */
    int cap = 0;              /* 0 butt, 1 round */
    long font = -1;           /* the shown font selected by Tf; -1 none */
    double stretch = 100;     /* Tz */
    int render = 0;           /* Tr: 0 fill, 2 fill and stroke (emboldened faces) */
    int char_spacing = 0;     /* Tc, dots */
    long leading = 0;         /* TL, dots; 0 not set */
    bool in_text = false;     /* a text object (BT) is open */
    bool line_set = false;    /* its line start has been placed */
    bool sheared = false;     /* the text matrix slants by the oblique shear */
    long line_x = 0;          /* the line start, dots from the left */
    long line_y = 0;          /* and its baseline, dots from the top */
};

/* The resources of one realized font, one per face it draws with. */
struct font_resources {
    std::shared_ptr<realized_font> pinned;   /* keeps the font, and so its address, alive */
    std::vector<long> by_face;               /* [face index]: resource index; -1 not made yet */
};

class pdf_device final : public gdi_device {
public:
    explicit pdf_device(std::unique_ptr<printer_port> port) : port_(std::move(port)) {}

    int caps(int index) const override { return port_->caps(index); }

    long text_width(dc_record &dc, const char *text, int count) override
    {
        return font_text_width(font_for(*dc.font, printer_dpi), text, count, char_extra());
    }

    int cell_height(dc_record &dc) override { return font_for(*dc.font, printer_dpi).cell_height; }
    std::string face_name(dc_record &dc) override { return realized_face_name(font_for(*dc.font, printer_dpi)); }

    BOOL text_out(dc_record &dc, int x, int y, const char *text, int count) override;
    BOOL rectangle(dc_record &dc, int left, int top, int right, int bottom) override;
    BOOL line_to(dc_record &dc, int x, int y) override;

    int start_doc(dc_record &dc, const char *name, const char *output) override;
    int start_page(dc_record &dc) override;
    int end_page(dc_record &dc) override;
    int end_doc(dc_record &dc, bool page_open) override;

    int abort_doc(dc_record &dc) override
    {
        (void)dc;
        close_output();
        broken_ = false;
        return 1;
    }

private:
    std::unique_ptr<printer_port> port_;
    std::unique_ptr<pdf_writer> writer_;       /* the open document; null outside one */
    std::unique_ptr<pdf_font_set> fonts_;
    std::map<const realized_font *, font_resources> font_cache_;
    pdf_text page_;                             /* the open page's content */
    text_layout layout_;                        /* the last TextOut laid out, kept for its buffers */
    page_state state_;
    std::vector<long> page_objects_;            /* the pages written, in order */
    std::string title_;
    long pages_object_ = 0;
    long resources_object_ = 0;
    bool broken_ = false;                       /* the document failed and was closed */

    static bool write_out(void *closure, const void *data, size_t length)
    {
        return static_cast<pdf_device *>(closure)->port_->write(data, length);
    }

    bool in_page(const dc_record &dc) const { return writer_ && dc.doc == doc_state::in_page; }
    long resource_of(font_resources &known, realized_font &font, uint16_t face, double x_scale);
    size_t select_face(dc_record &dc, realized_font &font, font_resources &known, uint16_t face, double x_scale);
    void begin_text();
    void end_text();
    bool start_line(long x, long baseline, bool sheared);
    void show_glyphs(dc_record &dc, realized_font &font, font_resources &known, long x, long baseline, size_t first,
                     bool next_line);
    void set_fill(COLORREF colour, bool grey);
    void set_stroke(COLORREF colour, bool grey);
    void set_line_width(double width);
    void set_pen(const logical_pen &pen);
    void colour(COLORREF colour, bool grey);
    void fill_box(double left, double top, double width, double height);
    void decorate(const realized_font &font, int x, int baseline, long width);
    void describe(long info);
    int fail_and_close(const char *what);
    void close_output();
};

long pdf_device::resource_of(font_resources &known, realized_font &font, uint16_t face, double x_scale)
{
    if (x_scale != 1.0) {
        /* A cluster fitted to its cells is its face at another stretch: a resource of
         * its own, so that the W array still gives the advances drawn. */
        double size = std::round(font.y_size * 10000) / 10000;
        double stretch = std::round(100.0 * font.x_size / font.y_size * x_scale * 10000) / 10000;
        return static_cast<long>(pdf_font_resource_for(*fonts_, font.faces[face], size, stretch));
    }
    if (face >= known.by_face.size())
        known.by_face.resize(face + 1, -1);
    long &resource = known.by_face[face];
    if (resource < 0) {
        /* Sizes are taken as written, to four decimals, so that the W array
         * computed from them gives exactly the whole-dot advances. */
        double size = std::round(font.y_size * 10000) / 10000;
        double stretch = std::round(100.0 * font.x_size / font.y_size * 10000) / 10000;
        resource = static_cast<long>(pdf_font_resource_for(*fonts_, font.faces[face], size, stretch));
    }
    return resource;
}

void pdf_device::colour(COLORREF value, bool grey)
{
    double channels[3] = {(value & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, ((value >> 16) & 0xFF) / 255.0};
    for (double channel : channels) {
        if (grey)
            channel = 1.0 - (1.0 - channel) * grey_darkness;
        page_.fixed(channel, 3) << ' ';
    }
}

void pdf_device::set_fill(COLORREF value, bool grey)
{
    long key = static_cast<long>(value & 0xFFFFFF) | (grey ? 0x1000000L : 0);
    if (state_.fill == key)
        return;
    colour(value, grey);
    page_ << "rg\n";
    state_.fill = key;
}

void pdf_device::set_stroke(COLORREF value, bool grey)
{
    long key = static_cast<long>(value & 0xFFFFFF) | (grey ? 0x1000000L : 0);
    if (state_.stroke == key)
        return;
    colour(value, grey);
    page_ << "RG\n";
    state_.stroke = key;
}

void pdf_device::set_line_width(double width)
{
    if (state_.line_width == width)
        return;
    page_.fixed(width, 3) << " w\n";
    state_.line_width = width;
}

void pdf_device::set_pen(const logical_pen &pen)
{
    set_stroke(pen.colour, false);
    set_line_width(std::max(pen.width, 1));
    /* One-dot lines end square at their end point; wider ones round, as Windows'
     * geometric pens do. Dashes are Windows' screen pattern scaled to the device. */
    int cap = pen.width > 1 ? 1 : 0;
    if (state_.cap != cap) {
        page_ << cap << " J\n";
        state_.cap = cap;
    }
    int dash = pen.style == PS_DASH || pen.style == PS_DOT ? pen.style : PS_SOLID;
    if (state_.dash != dash) {
        double unit = printer_dpi / 96.0;
        double on = dash == PS_DASH ? 18 * unit : 3 * unit;
        double off = dash == PS_DASH ? 6 * unit : 3 * unit;
        if (dash == PS_SOLID) {
            page_ << "[]0 d\n";
        } else {
            page_ << '[';
            page_.fixed(on, 3) << ' ';
            page_.fixed(off, 3) << "]0 d\n";
        }
        state_.dash = dash;
    }
}

void pdf_device::fill_box(double left, double top, double width, double height)
{
    end_text();
    page_.fixed(left, 2) << ' ';
    page_.fixed(-top - height, 2) << ' ';
    page_.fixed(width, 2) << ' ';
    page_.fixed(height, 2) << " re f\n";
}

/* Underline and strike-out as bars of the first face's own position and thickness. */
void pdf_device::decorate(const realized_font &font, int x, int baseline, long width)
{
    if (font.faces.empty() || width <= 0 || !(font.underline || font.strike_out))
        return;
    const loaded_face &face = *font.faces[0];
    double scale = font.y_size / face.units_per_em;
    auto bar = [&](int position, int thickness) {
        double height = std::max(1.0, std::round(thickness * scale));
        double top = baseline - std::round(position * scale) - height / 2;
        fill_box(x, top, static_cast<double>(width), height);
    };
    if (font.underline)
        bar(face.underline_position, face.underline_thickness);
    if (font.strike_out)
        bar(face.strikeout_position, face.strikeout_thickness);
}

/* Sets the stretch and render mode of the face's resource for the glyphs that
 * follow; returns the resource's index. */
size_t pdf_device::select_face(dc_record &dc, realized_font &font, font_resources &known, uint16_t face,
                               double x_scale)
{
    const size_t index = static_cast<size_t>(resource_of(known, font, face, x_scale));
    const pdf_font_resource &chosen = *fonts_->resources[index];
    if (state_.stretch != chosen.stretch) {
        page_.fixed(chosen.stretch, 4) << " Tz\n";
        state_.stretch = chosen.stretch;
    }
    /* A face fontconfig emboldens is drawn with its outline stroked as well,
     * widening it by 1/24 em as its advances were. */
    int render = font.faces[face]->embolden ? 2 : 0;
    if (render == 2) {
        set_stroke(dc.text_colour, font.grey);
        set_line_width(std::round(font.y_size / 24.0 * 1000) / 1000);
    }
    if (state_.render != render) {
        page_ << render << " Tr\n";
        state_.render = render;
    }
    return index;
}

void pdf_device::begin_text()
{
    if (state_.in_text)
        return;
    page_ << "BT\n";
    state_.in_text = true;
    state_.line_set = false;
    state_.sheared = false;
}

/* Ends the open text object: paths cannot be drawn inside one. */
void pdf_device::end_text()
{
    if (!state_.in_text)
        return;
    page_ << "ET\n";
    state_.in_text = false;
}

/* Puts the line start at (x, baseline); returns true when the move is one leading
 * down, which the ' operator of the line's first string then makes. */
bool pdf_device::start_line(long x, long baseline, bool sheared)
{
    /* A slanted text matrix would slant relative moves as well: it is set whole. */
    if (sheared || state_.sheared) {
        page_ << "1 0 ";
        page_.fixed(sheared ? oblique_shear : 0, 3) << " 1 " << x << ' ' << -baseline << " Tm\n";
    } else if (!state_.line_set) {
        page_ << x << ' ' << -baseline << " Td\n";
    } else {
        const long dx = x - state_.line_x;
        const long dy = baseline - state_.line_y;
        if (dx == 0 && dy > 0 && state_.leading == 0) {
            page_ << dy << " TL\n";
            state_.leading = dy;
        }
        state_.line_x = x;
        state_.line_y = baseline;
        if (dx == 0 && dy == state_.leading)
            return true;
        page_ << dx << ' ' << -dy << " Td\n";
        return false;
    }
    state_.sheared = sheared;
    state_.line_set = true;
    state_.line_x = x;
    state_.line_y = baseline;
    return false;
}

/* Shows the laid out glyphs from first on, the line started at the first (by the '
 * operator of the first string when next_line): strings of one-byte codes, a new
 * one for each run, where the code page changes and where a glyph is moved. */
void pdf_device::show_glyphs(dc_record &dc, realized_font &font, font_resources &known, long x, long baseline,
                             size_t first, bool next_line)
{
    const int extra = state_.char_spacing;
    /* Held here: the strings' bytes could alias whatever the loop reads through pointers. */
    const placed_glyph *const glyphs = layout_.glyphs.data();
    const size_t total = layout_.glyphs.size();
    long pen_x = state_.line_x;
    long line_y = state_.line_y;
    long font_shown = state_.font;
    char *out = nullptr;
    auto end_string = [&] {
        if (!out)
            return;
        page_.raw_end(out);
        page_ << (next_line ? ")'\n" : ")Tj\n");
        next_line = false;
        out = nullptr;
    };
    for (const glyph_run &run : layout_.runs) {
        if (run.first + run.count <= first)
            continue;
        end_string();
        const size_t resource_index = select_face(dc, font, known, run.face, run.x_scale);
        pdf_font_resource &resource = *fonts_->resources[resource_index];
        const int32_t *const advances = resource.advances.data();
        const uint32_t *const code_of = fonts_->faces[resource.face]->codes.code_of.data();
        const size_t glyph_count = resource.advances.size();
        uint32_t page = UINT32_MAX; /* the code page of the glyph before */
        long shown = -1;            /* its shown font */
        for (size_t k = std::max<size_t>(run.first, first); k < run.first + run.count; k++) {
            const placed_glyph &glyph = glyphs[k];
            /* Shaped glyphs may stand for other text than they were first drawn for. */
            const uint32_t code = layout_.shaped ? pdf_font_use_shaped(*fonts_, resource, glyph, layout_.text)
                                  : glyph.glyph < glyph_count && advances[glyph.glyph] >= 0
                                      ? code_of[glyph.glyph] - 1
                                      : pdf_font_first_use(*fonts_, resource, glyph, layout_.text);
            if (code >> 8 != page) {
                page = code >> 8;
                shown = static_cast<long>(pdf_shown_font_for(*fonts_, *writer_, resource_index, page));
            }
            const long glyph_x = x + glyph.x;
            const long glyph_y = baseline + glyph.y_offset;
            if (!out || shown != font_shown || glyph_x != pen_x || glyph_y != line_y) {
                end_string();
                /* A glyph the layout puts elsewhere than the advances reach is moved there. */
                if (glyph_x != pen_x || glyph_y != line_y) {
                    page_ << glyph_x - state_.line_x << ' ' << line_y - glyph_y << " Td\n";
                    state_.line_x = glyph_x;
                    line_y = glyph_y;
                }
                if (shown != font_shown) {
                    page_ << "/F" << shown << ' ';
                    page_.fixed(resource.size, 4) << " Tf\n";
                    font_shown = shown;
                }
                /* Each glyph left is one byte, escaped to at most two. */
                out = page_.raw_begin(3 + 2 * (total - k));
                *out++ = '(';
            }
            out = pdf_text::escaped(out, static_cast<unsigned char>(code & 0xFF));
            pen_x = glyph_x + glyph.advance + extra;
        }
    }
    end_string();
    state_.line_y = line_y;
    state_.font = font_shown;
}

BOOL pdf_device::text_out(dc_record &dc, int x, int y, const char *text, int count)
{
    if (!in_page(dc))
        return FALSE;
    realized_font &font = font_for(*dc.font, printer_dpi);
    font_resources &known = font_cache_[&font];
    if (!known.pinned)
        known.pinned = dc.font->realized;
    const int baseline = y + font.ascent;
    const int extra = char_extra();
    lay_out_text(font, text, count, extra, layout_);
    /* A white box on white paper is only more output, and it would hide the parts of
     * frames and lines that the text's cell overlaps: a printer's paper is white. */
    if (dc.bk_mode == OPAQUE && (dc.bk_colour & 0xFFFFFF) != white && layout_.width > 0) {
        set_fill(dc.bk_colour, false);
        fill_box(x, y, static_cast<double>(layout_.width), font.cell_height);
    }
    /* Leading blanks draw nothing: the line starts after them. */
    size_t first = 0;
    while (first < layout_.glyphs.size() && layout_.glyphs[first].text_length == 1 &&
           layout_.text[layout_.glyphs[first].text_at] == ' ')
        first++;
    if (first < layout_.glyphs.size()) {
        set_fill(dc.text_colour, font.grey);
        begin_text();
        if (state_.char_spacing != extra) {
            page_ << extra << " Tc\n";
            state_.char_spacing = extra;
        }
        const placed_glyph &lead = layout_.glyphs[first];
        const bool next_line = start_line(x + lead.x, baseline + lead.y_offset, font.oblique);
        show_glyphs(dc, font, known, x, baseline, first, next_line);
    }
    decorate(font, x, baseline, layout_.width);
    return TRUE;
}

BOOL pdf_device::rectangle(dc_record &dc, int left, int top, int right, int bottom)
{
    if (!in_page(dc))
        return FALSE;
    end_text();
    const logical_brush &brush = dc.brush->brush;
    if (!brush.hollow && right > left && bottom > top) {
        set_fill(brush.colour, false);
        page_ << left << ' ' << -bottom << ' ' << right - left << ' ' << bottom - top << " re f\n";
    }
    const logical_pen &pen = dc.pen->pen;
    int pen_width = std::max(pen.width, 1);
    if (pen.style != PS_NULL && right - left >= pen_width && bottom - top >= pen_width) {
        set_pen(pen);
        double inset = pen_width / 2.0;
        page_.fixed(left + inset, 1) << ' ';
        page_.fixed(-(bottom - inset), 1) << ' ';
        page_ << right - left - pen_width << ' ' << bottom - top - pen_width << " re S\n";
    }
    return TRUE;
}

BOOL pdf_device::line_to(dc_record &dc, int x, int y)
{
    if (!in_page(dc))
        return FALSE;
    const logical_pen &pen = dc.pen->pen;
    if (pen.style == PS_NULL)
        return TRUE;
    end_text();
    set_pen(pen);
    /* A line of odd width runs through the middle of its dots; across an upright or
     * level line only, so it still starts and stops on the dot edges it names. */
    double half = (std::max(pen.width, 1) % 2) ? 0.5 : 0.0;
    POINT from = dc.position;
    double across_x = from.x == x || from.y != y ? half : 0.0;
    double across_y = from.y == y || from.x != x ? half : 0.0;
    page_.fixed(from.x + across_x, 1) << ' ';
    page_.fixed(-(from.y + across_y), 1) << " m ";
    page_.fixed(x + across_x, 1) << ' ';
    page_.fixed(-(y + across_y), 1) << " l S\n";
    return TRUE;
}

int pdf_device::start_doc(dc_record &dc, const char *name, const char *output)
{
    (void)dc;
    (void)output; /* the file was chosen in the Print dialog */
    broken_ = false;
    if (!port_->open())
        return -1;
    writer_ = std::make_unique<pdf_writer>(write_out, this);
    fonts_ = std::make_unique<pdf_font_set>();
    font_cache_.clear();
    page_objects_.clear();
    title_.clear();
    int length = static_cast<int>(std::strlen(name));
    for (int i = 0; i < length;) {
        uint32_t code_point = 0;
        i += decode_char(name + i, length - i, &code_point);
        append_utf8(title_, code_point);
    }
    pages_object_ = writer_->reserve();
    resources_object_ = writer_->reserve();
    return writer_->healthy() ? 1 : fail_and_close("cannot make the document");
}

int pdf_device::start_page(dc_record &dc)
{
    (void)dc;
    if (broken_ || !writer_)
        return -1;
    state_ = page_state{};
    page_.clear();
    /* Dots from the printable area's top left, y upwards. */
    const sheet_geometry &sheet = port_->sheet();
    page_.fixed(points_per_dot, 2) << " 0 0 ";
    page_.fixed(points_per_dot, 2) << ' ';
    page_.fixed(points_of_mm(sheet.left), 4) << ' ';
    page_.fixed(points_of_mm(sheet.height - sheet.top), 4) << " cm\n";
    return 1;
}

int pdf_device::end_page(dc_record &dc)
{
    (void)dc;
    if (broken_ || !writer_)
        return -1;
    end_text();
    long content = writer_->reserve();
    long page = writer_->reserve();
    pdf_text next = writer_->spare_buffer();
    next.swap(page_);
    writer_->stream_later(content, std::move(next));
    const sheet_geometry &sheet = port_->sheet();
    pdf_text body;
    body << "<</Type/Page/Parent " << pages_object_ << " 0 R/MediaBox[0 0 ";
    body.fixed(points_of_mm(sheet.width), 4) << ' ';
    body.fixed(points_of_mm(sheet.height), 4) << "]/Resources " << resources_object_ << " 0 R/Contents " << content
                                        << " 0 R>>";
    writer_->object(page, body);
    page_objects_.push_back(page);
    return writer_->healthy() ? 1 : fail_and_close("cannot finish a page");
}

void pdf_device::describe(long info)
{
    pdf_text body;
    body << "<</Title";
    body.text_string(title_);
    body << "/Producer(Quiltsheet)";
    char date[40];
    if (crt_format_local_time(date, sizeof date, "D:%Y%m%d%H%M%S%z", crt_time()) > 0) {
        std::string stamp = date;
        /* strftime's +hhmm offset becomes PDF's +hh'mm'. */
        if (stamp.size() == 21)
            stamp = stamp.substr(0, 19) + "'" + stamp.substr(19) + "'";
        body << "/CreationDate";
        body.literal(stamp);
        body << "/ModDate";
        body.literal(stamp);
    }
    body << ">>";
    writer_->object(info, body);
}

int pdf_device::end_doc(dc_record &dc, bool page_open)
{
    if (broken_ || !writer_ || (page_open && end_page(dc) <= 0)) {
        broken_ = false;
        return -1;
    }
    pdf_text pages;
    pages << "<</Type/Pages/Kids[";
    for (size_t i = 0; i < page_objects_.size(); i++) {
        if (i > 0)
            pages << ' ';
        pages << page_objects_[i] << " 0 R";
    }
    pages << "]/Count " << static_cast<long>(page_objects_.size()) << ">>";
    writer_->object(pages_object_, pages);
    writer_->drain(); /* the fonts are written from here on, without the worker */
    pdf_fonts_write(*fonts_, *writer_, resources_object_);
    long info = writer_->reserve();
    describe(info);
    long catalog = writer_->reserve();
    pdf_text root;
    root << "<</Type/Catalog/Pages " << pages_object_ << " 0 R>>";
    writer_->object(catalog, root);
    if (!writer_->finish(catalog, info))
        return fail_and_close("cannot finish the document");
    int pages_made = static_cast<int>(page_objects_.size());
    writer_.reset();
    fonts_.reset();
    font_cache_.clear();
    return port_->finish(title_, pages_made);
}

int pdf_device::fail_and_close(const char *what)
{
    int error = port_->write_error();
    printer_set_error(std::string(what) + " for " + port_->target_name() + ": " +
                      (error ? std::strerror(error) : "the output failed"));
    close_output();
    broken_ = true;
    return -1;
}

void pdf_device::close_output()
{
    writer_.reset();
    fonts_.reset();
    font_cache_.clear();
    page_.clear();
    port_->discard();
}

} // namespace

std::unique_ptr<gdi_device> pdf_device_create(std::unique_ptr<printer_port> port)
{
    return std::make_unique<pdf_device>(std::move(port));
}
