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
#include "platform/printer/printer_drawing.h"
#include "platform/printer/text_placing.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr double points_per_dot = 72.0 / printer_dpi;
constexpr double oblique_shear = 0.2;     /* the slant of a face without italic, as font_matrix() */

/* What the page's graphics and text state holds now, so that nothing is set twice. */
struct page_state {
    long fill = 0;            /* 0xRRGGBB of the non-stroking colour; -1 unknown */
    long stroke = 0;          /* of the stroking colour */
    double line_width = 1;    /* dots */
    int dash = PS_SOLID;      /* the pen style whose dashes are set */
    int cap = 0;              /* 0 butt, 1 round */
    double stretch = 100;     /* Tz */
    int render = 0;           /* Tr: 0 fill, 2 fill and stroke (emboldened faces) */
    int char_spacing = 0;     /* Tc, dots */
    bool in_text = false;     /* a text object (BT) is open */
    text_place_state text;    /* where its text stands */
};

class pdf_device final : public printer_device_base {
public:
    explicit pdf_device(std::unique_ptr<printer_port> port) : printer_device_base(std::move(port)) {}


    int start_doc(dc_record &dc, const char *name, const char *output) override;
    int start_page(dc_record &dc) override;
    int end_page(dc_record &dc) override;
    int end_doc(dc_record &dc, bool page_open) override;

private:
    std::unique_ptr<pdf_writer> writer_;       /* the open document; null outside one */
    pdf_text page_;                             /* the open page's content */
    page_state state_;
    std::vector<long> page_objects_;            /* the pages written, in order */
    std::vector<pdf_short_text> font_selections_; /* [shown font]: the operators selecting it at its size,
                                                   made on first use (a line of several scripts changes
                                                   fonts many times) */
    /* A horizontal scaling's Tz operator, formatted once: shaped lines change the
     * scaling at nearly every run, among the few stretches of their fonts. The
     * text depends on the stretch alone, so it is kept from one document to the next. */
    struct stretch_selection {
        double stretch = 0;                     /* percent */
        pdf_short_text text;                    /* "<stretch> Tz\n"; empty: the slot is free */
    };
    std::array<stretch_selection, 32> stretch_selections_; /* from stretch_slot(stretch) on */
    size_t frame_end_ = 0;                      /* the open page's content before its first text object */
    bool frame_ended_ = false;                  /* that text object has begun */
    std::string last_frame_;                    /* the content before the text of the page before */
    long frame_object_ = 0;                     /* the stream pages share holding last_frame_; 0 none */
    std::string title_;
    long pages_object_ = 0;
    long resources_object_ = 0;

    static bool write_out(void *closure, const void *data, size_t length)
    {
        return static_cast<pdf_device *>(closure)->port_->write(data, length);
    }

    bool drawing(const dc_record &dc) const override { return writer_ && dc.doc == doc_state::in_page; }
    void fill_box(COLORREF colour, bool grey, double left, double top, double width, double height) override;
    void stroke_box(const logical_pen &pen, double left, double top, double width, double height) override;
    void stroke_line(const logical_pen &pen, const line_ends &ends) override;
    void show_text(dc_record &dc, realized_font &font, font_resources &known, long x, long baseline) override;
    void begin_text();
    void end_text();
    friend struct pdf_syntax;
    void set_fill(COLORREF colour, bool grey);
    void set_stroke(COLORREF colour, bool grey);
    void set_line_width(double width);
    void set_pen(const logical_pen &pen);
    void colour(COLORREF colour, bool grey);
    void set_colour(long &held, COLORREF value, bool grey, const char *operator_line);
    void select_stretch(double stretch);
    /* The shared stream holding the open page's frame, made when the sheet before drew
     * the same one; 0 when the page keeps its frame (last_frame_ is then this one). */
    long share_frame();
    void describe(long info);
    void close_output() override;
};

void pdf_device::colour(COLORREF value, bool grey)
{
    for (double channel : colour_channels(value, grey))
        page_.fixed(channel, 3) << ' ';
}

/* Sets the fill or stroke colour (operator_line "rg\n" or "RG\n") unless the page holds it already. */
void pdf_device::set_colour(long &held, COLORREF value, bool grey, const char *operator_line)
{
    long key = static_cast<long>(value & 0xFFFFFF) | (grey ? 0x1000000L : 0);
    if (held == key)
        return;
    colour(value, grey);
    page_ << operator_line;
    held = key;
}

void pdf_device::set_fill(COLORREF value, bool grey) { set_colour(state_.fill, value, grey, "rg\n"); }

void pdf_device::set_stroke(COLORREF value, bool grey) { set_colour(state_.stroke, value, grey, "RG\n"); }

/* The first place to look for a stretch among the kept Tz operators: its bits mixed, the top five of them. */
size_t stretch_slot(double stretch)
{
    return static_cast<size_t>((std::bit_cast<uint64_t>(stretch) * 0x9E3779B97F4A7C15ULL) >> 59);
}

/* Writes the Tz operator setting the horizontal scaling to stretch (percent). */
void pdf_device::select_stretch(double stretch)
{
    const size_t slots = stretch_selections_.size();
    size_t slot = stretch_slot(stretch);
    for (size_t probe = 0; probe < slots && stretch_selections_[slot].text.length > 0; probe++) {
        if (stretch_selections_[slot].stretch == stretch) {
            page_ << stretch_selections_[slot].text;
            return;
        }
        slot = (slot + 1) % slots;
    }
    pdf_text text;
    text.fixed(stretch, 4) << " Tz\n";
    page_ << std::string_view(text.data(), text.size());
    /* Kept in the free place found; when every place holds another stretch, none is. */
    stretch_selection &free = stretch_selections_[slot];
    if (free.text.length == 0 && text.keep_short(free.text))
        free.stretch = stretch;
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
    write_pen_pattern(page_, pen_pattern_of(pen), state_.cap, state_.dash, "J", "d");
}

void pdf_device::fill_box(COLORREF colour, bool grey, double left, double top, double width, double height)
{
    end_text();
    set_fill(colour, grey);
    page_.fixed(left, 2) << ' ';
    page_.fixed(-top - height, 2) << ' ';
    page_.fixed(width, 2) << ' ';
    page_.fixed(height, 2) << " re f\n";
}

void pdf_device::stroke_box(const logical_pen &pen, double left, double top, double width, double height)
{
    end_text();
    set_pen(pen);
    page_.fixed(left, 1) << ' ';
    page_.fixed(-(top + height), 1) << ' ';
    page_.fixed(width, 1) << ' ';
    page_.fixed(height, 1) << " re S\n";
}

void pdf_device::stroke_line(const logical_pen &pen, const line_ends &ends)
{
    end_text();
    set_pen(pen);
    page_.fixed(ends.from_x, 1) << ' ';
    page_.fixed(-ends.from_y, 1) << " m ";
    page_.fixed(ends.to_x, 1) << ' ';
    page_.fixed(-ends.to_y, 1) << " l S\n";
}

void pdf_device::begin_text()
{
    if (state_.in_text)
        return;
    if (!frame_ended_) {
        frame_end_ = page_.size();
        frame_ended_ = true;
    }
    page_ << "BT\n";
    state_.in_text = true;
    state_.text.line_set = false;
    state_.text.sheared = false;
}

/* Ends the open text object: paths cannot be drawn inside one. */
void pdf_device::end_text()
{
    if (!state_.in_text)
        return;
    page_ << "ET\n";
    state_.in_text = false;
}

/* PDF's text operators for place_text (text_placing.h). */
struct pdf_syntax {
    /* Tj moves the text matrix by the string's advances, exactly the whole dots. */
    static constexpr bool strings_go_on = true;
    pdf_device &device;
    dc_record &dc;
    realized_font &font;

    void begin_line(long x, long baseline, bool sheared, bool placed)
    {
        /* Td places the first line of a text object; afterwards, and for a slant, the matrix is set whole. */
        if (sheared || placed) {
            device.page_ << "1 0 ";
            device.page_.fixed(sheared ? oblique_shear : 0, 3) << " 1 " << x << ' ' << -baseline << " Tm\n";
        } else {
            device.page_ << x << ' ' << -baseline << " Td\n";
        }
    }
    void move_line(long dx, long dy) { device.page_ << dx << ' ' << -dy << " Td\n"; }
    void set_leading(long dy) { device.page_ << dy << " TL\n"; }
    void select_run(const loaded_face &face, const pdf_font_resource &resource)
    {
        page_state &state = device.state_;
        if (state.stretch != resource.stretch) {
            device.select_stretch(resource.stretch);
            state.stretch = resource.stretch;
        }
        /* A face fontconfig emboldens is drawn with its outline stroked as well,
         * widening it by 1/24 em as its advances were. */
        int render = face.embolden ? 2 : 0;
        if (render == 2) {
            device.set_stroke(dc.text_colour, font.grey);
            device.set_line_width(std::round(font.y_size / 24.0 * 1000) / 1000);
        }
        if (state.render != render) {
            device.page_ << render << " Tr\n";
            state.render = render;
        }
    }
    void select_font(long shown, const pdf_font_resource &resource)
    {
        std::vector<pdf_short_text> &made = device.font_selections_;
        if (static_cast<size_t>(shown) >= made.size())
            made.resize(static_cast<size_t>(shown) + 1);
        pdf_short_text &selection = made[static_cast<size_t>(shown)];
        if (selection.length == 0) {
            pdf_text text;
            text << "/F" << shown << ' ';
            text.fixed(resource.size, 4) << " Tf\n";
            /* A selection too long to keep is written as it comes (none is, in practice). */
            if (!text.keep_short(selection)) {
                device.page_ << std::string_view(text.data(), text.size());
                return;
            }
        }
        device.page_ << selection;
    }
    char *begin_string(size_t most, bool next_line)
    {
        (void)next_line;
        /* Each code escaped to at most two bytes, and the string's end of four. */
        char *out = device.page_.raw_begin(1 + 2 * most + 4);
        *out++ = '(';
        return out;
    }
    static char *put_code(char *out, unsigned char code) { return pdf_text::escaped(out, code); }
    void end_string(char *out, bool next_line)
    {
        /* Either end is copied as four bytes, the shorter one's last not counted. */
        std::memcpy(out, next_line ? ")'\n" : ")Tj\n", 4);
        device.page_.raw_end(out + (next_line ? 3 : 4));
    }
};

void pdf_device::show_text(dc_record &dc, realized_font &font, font_resources &known, long x, long baseline)
{
    const int extra = char_extra();
    set_fill(dc.text_colour, font.grey);
    begin_text();
    if (state_.char_spacing != extra) {
        page_ << extra << " Tc\n";
        state_.char_spacing = extra;
    }
    pdf_syntax syntax{*this, dc, font};
    place_text(syntax, state_.text, *fonts_, known, font, layout_, x, baseline, extra);
}

int pdf_device::start_doc(dc_record &dc, const char *name, const char *output)
{
    (void)dc;
    (void)output; /* the file was chosen in the Print dialog */
    if (!open_document())
        return -1;
    writer_ = std::make_unique<pdf_writer>(write_out, this);
    page_objects_.clear();
    font_selections_.clear();
    last_frame_.clear();
    frame_object_ = 0;
    title_ = utf8_title(name);
    pages_object_ = writer_->reserve();
    resources_object_ = writer_->reserve();
    return writer_->healthy() ? 1 : fail_and_close("cannot make the document", port_->write_error());
}

int pdf_device::start_page(dc_record &dc)
{
    (void)dc;
    if (broken_ || !writer_)
        return -1;
    state_ = page_state{};
    page_.clear();
    frame_ended_ = false;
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
    const long frame = share_frame();
    long content = 0;
    if (!frame || page_.size() > frame_end_) {
        content = writer_->reserve();
        pdf_text next = writer_->spare_buffer();
        if (frame) {
            next << std::string_view(page_.data() + frame_end_, page_.size() - frame_end_);
            page_.clear();
        } else {
            next.swap(page_);
        }
        writer_->stream_later(content, std::move(next));
    }
    long page = writer_->reserve();
    const sheet_geometry &sheet = port_->sheet();
    pdf_text body;
    body << "<</Type/Page/Parent " << pages_object_ << " 0 R/MediaBox[0 0 ";
    body.fixed(points_of_mm(sheet.width), 4) << ' ';
    body.fixed(points_of_mm(sheet.height), 4) << "]/Resources " << resources_object_ << " 0 R/Contents ";
    if (frame && content)
        body << '[' << frame << " 0 R " << content << " 0 R]>>";
    else
        body << (frame ? frame : content) << " 0 R>>";
    writer_->object(page, body);
    page_objects_.push_back(page);
    return writer_->healthy() ? 1 : fail_and_close("cannot finish a page", port_->write_error());
}

/* Sheets of the same layout draw the same frame (the matrix, slot backgrounds and
 * borders) before their text: a frame equal to the one of the sheet before is
 * written once, as a stream the pages share, and each page's own stream holds the
 * rest (contents given as an array are read as one). Frames too short to be worth
 * an object of their own stay in the page. */
long pdf_device::share_frame()
{
    constexpr size_t shared_at_least = 64; /* bytes */
    if (!frame_ended_)
        frame_end_ = page_.size();
    const std::string_view frame(page_.data(), frame_end_);
    if (frame.size() < shared_at_least || frame != last_frame_) {
        last_frame_.assign(frame);
        frame_object_ = 0;
        return 0;
    }
    if (!frame_object_) {
        frame_object_ = writer_->reserve();
        pdf_text shared = writer_->spare_buffer();
        shared << frame;
        writer_->stream_later(frame_object_, std::move(shared));
    }
    return frame_object_;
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
        return fail_and_close("cannot finish the document", port_->write_error());
    int pages_made = static_cast<int>(page_objects_.size());
    writer_.reset();
    fonts_.reset();
    font_cache_.clear();
    return port_->finish(title_, pages_made);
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
