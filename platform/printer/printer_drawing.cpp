/* printer_drawing.cpp: colours, pens, lines, bars and titles as both printer devices draw them. */
#include "platform/printer/printer_drawing.h"

#include "platform/gdi/text_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

std::array<double, 3> colour_channels(COLORREF value, bool grey)
{
    std::array<double, 3> channels = {(value & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0,
                                      ((value >> 16) & 0xFF) / 255.0};
    if (grey)
        for (double &channel : channels)
            channel = 1.0 - (1.0 - channel) * grey_darkness;
    return channels;
}

pen_pattern pen_pattern_of(const logical_pen &pen)
{
    pen_pattern pattern;
    pattern.cap = pen.width > 1 ? 1 : 0;
    pattern.dash = pen.style == PS_DASH || pen.style == PS_DOT ? pen.style : PS_SOLID;
    const double unit = printer_dpi / 96.0;
    if (pattern.dash == PS_DASH) {
        pattern.on = 18 * unit;
        pattern.off = 6 * unit;
    } else if (pattern.dash == PS_DOT) {
        pattern.on = 3 * unit;
        pattern.off = 3 * unit;
    }
    return pattern;
}

void write_pen_pattern(pdf_text &out, const pen_pattern &pattern, int &cap, int &dash, std::string_view cap_operator,
                       std::string_view dash_operator)
{
    if (cap != pattern.cap) {
        out << pattern.cap << ' ' << cap_operator << '\n';
        cap = pattern.cap;
    }
    if (dash != pattern.dash) {
        out << '[';
        if (pattern.on > 0) {
            out.fixed(pattern.on, 3) << ' ';
            out.fixed(pattern.off, 3);
        }
        out << "]0 " << dash_operator << '\n';
        dash = pattern.dash;
    }
}

line_ends line_ends_of(POINT from, POINT to, int pen_width)
{
    const double half = (std::max(pen_width, 1) % 2) ? 0.5 : 0.0;
    const double across_x = from.x == to.x || from.y != to.y ? half : 0.0;
    const double across_y = from.y == to.y || from.x != to.x ? half : 0.0;
    return {from.x + across_x, from.y + across_y, to.x + across_x, to.y + across_y};
}

std::vector<decoration_bar> decoration_bars(const realized_font &font, int baseline)
{
    std::vector<decoration_bar> bars;
    if (font.faces.empty() || !(font.underline || font.strike_out))
        return bars;
    const loaded_face &face = *font.faces[0];
    const double scale = font.y_size / face.units_per_em;
    auto bar = [&](int position, int thickness) {
        const double height = std::max(1.0, std::round(thickness * scale));
        bars.push_back({baseline - std::round(position * scale) - height / 2, height});
    };
    if (font.underline)
        bar(face.underline_position, face.underline_thickness);
    if (font.strike_out)
        bar(face.strikeout_position, face.strikeout_thickness);
    return bars;
}

std::string utf8_title(const char *name)
{
    std::string title;
    const int length = static_cast<int>(std::strlen(name));
    for (int i = 0; i < length;) {
        uint32_t code_point = 0;
        i += decode_char(name + i, length - i, &code_point);
        append_utf8(title, code_point);
    }
    return title;
}

int printer_device_base::char_width_of(realized_font &font, const char *text, int n, int extra, int &width)
{
    uint32_t code_point = 0;
    const int size = next_char(text, n, code_point);
    const font_glyph &glyph = glyph_of(font, code_point);
    width = glyph.advance + (glyph.columns > 0 ? extra : 0);
    const unsigned lead = static_cast<unsigned char>(text[0]);
    if (size == 2) {
        two_byte_width(lead, static_cast<unsigned char>(text[1])) = width;
    } else if (size > 2) {
        /* The newer first: the older, if any, moves to the pair's second place. */
        const uint32_t key = sequence_word(text, n) & sequence_mask(lead);
        sequence_width *pair = sequence_pair(key);
        pair[1] = pair[0];
        pair[0] = {key, width};
    } else if (lead - 1 < 0x7F) {
        ascii_widths_[lead] = width;
    }
    return size;
}

int printer_device_base::text_fit(dc_record &dc, const char *text, int count, long room, int max, bool take_first,
                                  int *used, long *width)
{
    realized_font &font = font_for(*dc.font, printer_dpi);
    const text_fit_question question = {&font, char_extra(), count, room, max, take_first};
    text_fit_answer answer;
    if (!fit_memory_.recall(question, text, answer)) {
        answer = measure_fit(dc, font, text, count, room, max, take_first);
        fit_memory_.keep(question, dc.font->realized, text, answer);
    }
    *used = answer.used;
    *width = answer.width;
    return answer.fitted;
}

bool printer_device_base::set_text_fit_memory(dc_record &dc, int mode)
{
    (void)dc;
    if (mode == TFM_KEEP)
        fit_memory_.start_keeping();
    else if (mode == TFM_REUSE)
        fit_memory_.start_reusing();
    else
        fit_memory_.forget();
    return true;
}

/* A character measured before is found without decoding: a byte of ASCII in its
 * table, a two-byte sequence in its own by its code point (any two bytes of a lead
 * and a continuation are one), a longer valid sequence by its bytes alone (its lead
 * byte gives its length, and bytes once found valid stay valid; a key never kept,
 * of a sequence cut short or broken, finds no entry, an empty one included, as it
 * holds its lead byte at least). Each length has a branch of its own and returns
 * it as a constant: in a run of one script the branch is foreseen, so where the
 * next character starts waits neither for this one's bytes nor for its look-up (a
 * length worked out from the lead byte made every character wait for its byte to
 * load). */
[[gnu::always_inline]] inline int printer_device_base::known_width(const unsigned char *bytes, int at, int count,
                                                                 int &char_width) const
{
    const unsigned lead = bytes[at];
    if (lead < 0x80) {
        char_width = ascii_widths_[lead];
        return char_width >= 0 ? 1 : 0;
    }
    if (lead < 0xC2)
        return 0; /* a byte that starts no valid sequence: measured */
    if (lead < 0xE0) {
        if (count - at < 2 || (bytes[at + 1] & 0xC0) != 0x80)
            return 0;
        char_width = two_byte_widths_[(lead & 0x1F) << 6 | (bytes[at + 1] & 0x3F)];
        return char_width >= 0 ? 2 : 0;
    }
    const char *text = reinterpret_cast<const char *>(bytes + at);
    if (lead < 0xF0)
        return known_sequence(sequence_word(text, count - at) & 0xFFFFFF, char_width) ? 3 : 0;
    return known_sequence(sequence_word(text, count - at), char_width) ? 4 : 0;
}

[[gnu::always_inline]] inline bool printer_device_base::known_sequence(uint32_t key, int &char_width) const
{
    const sequence_width *pair = sequence_pair(key);
    if (pair[0].bytes == key) {
        char_width = pair[0].width;
        return true;
    }
    if (pair[1].bytes == key) {
        char_width = pair[1].width;
        return true;
    }
    return false;
}

/* Each character's bytes are read at once, and one bound on where the next one starts
 * keeps both the text's end and max (a character takes a byte at least). The room
 * left is counted down: a width above it, compared as unsigned, is either too wide
 * or an entry not measured yet (-1), told apart only once the loop has stopped
 * (a width below 0, of a negative extra spacing, is taken one at a time). */
[[gnu::always_inline]] inline bool printer_device_base::fit_known_run(const unsigned char *bytes, int count, long room,
                                                                      int max, fit_progress &progress) const
{
    /* None fits, or the widths so far are below nothing: one at a time (this also
     * keeps the subtraction below from overflowing). */
    if (progress.total < 0 || room < progress.total)
        return false;
    long left = room - progress.total;
    const unsigned char *at = bytes + progress.at;
    const unsigned char *const end =
        bytes + std::min(static_cast<long>(count) - 3, static_cast<long>(progress.at) + (max - progress.fitted));
    int fitted = progress.fitted;
    long refused = -1; /* the width of the character the loop stopped at; -1 not measured yet */
    while (at < end) {
        const unsigned lead = at[0];
        long char_width;
        int size;
        if (lead < 0x80) {
            char_width = ascii_widths_[lead];
            size = 1;
        } else if (lead - 0xC2 < 0xE0 - 0xC2) {
            /* A continuation byte is below -0x40 as a signed byte, and the entry of
             * the lead and it, (lead & 0x1F) << 6 | (second & 0x3F), is their sum
             * shifted less a constant. */
            if (static_cast<signed char>(at[1]) >= -0x40)
                break;
            char_width = two_byte_widths_[(lead << 6) + at[1] - (0xC0 << 6) - 0x80];
            size = 2;
        } else {
            int kept_width = 0;
            if (lead - 0xE0 < 0xF0 - 0xE0) {
                if (!known_sequence(sequence_word(reinterpret_cast<const char *>(at), 4) & 0xFFFFFF, kept_width))
                    break;
                size = 3;
            } else if (lead >= 0xF0) {
                if (!known_sequence(sequence_word(reinterpret_cast<const char *>(at), 4), kept_width))
                    break;
                size = 4;
            } else {
                break;
            }
            char_width = kept_width;
        }
        if (static_cast<unsigned long>(char_width) > static_cast<unsigned long>(left)) {
            refused = char_width;
            break;
        }
        left -= char_width;
        at += size;
        fitted++;
    }
    progress = {static_cast<int>(at - bytes), fitted, room - left};
    return refused >= 0;
}

text_fit_answer printer_device_base::measure_fit(dc_record &dc, realized_font &font, const char *text, int count,
                                                 long room, int max, bool take_first)
{
    const int extra = char_extra();
    if (sequence_widths_font_ != dc.font->realized || sequence_widths_extra_ != extra) {
        sequence_widths_.fill({});
        ascii_widths_.fill(-1);
        two_byte_widths_.fill(-1);
        sequence_widths_font_ = dc.font->realized;
        sequence_widths_extra_ = extra;
    }
    const auto *bytes = reinterpret_cast<const unsigned char *>(text);
    fit_progress progress = {0, 0, 0};
    if (take_first && count > 0 && max > 0) {
        /* The first character goes in whatever its width. */
        int char_width = 0;
        int size = known_width(bytes, 0, count, char_width);
        if (size == 0)
            size = char_width_of(font, text, count, extra, char_width);
        progress = {size, 1, char_width};
    }
    /* The characters met before are taken in a loop that calls nothing, so that all
     * it needs stays in registers; any other, and the last few, one at a time. */
    while (!fit_known_run(bytes, count, room, max, progress) && progress.at < count && progress.fitted < max) {
        int char_width = 0;
        int size = known_width(bytes, progress.at, count, char_width);
        if (size == 0)
            size = char_width_of(font, text + progress.at, count - progress.at, extra, char_width);
        if (progress.total + char_width > room)
            break;
        progress = {progress.at + size, progress.fitted + 1, progress.total + char_width};
    }
    return {progress.fitted, progress.at, progress.total};
}

BOOL printer_device_base::text_out(dc_record &dc, int x, int y, const char *text, int count)
{
    if (!drawing(dc))
        return FALSE;
    realized_font &font = font_for(*dc.font, printer_dpi);
    font_resources &known = font_cache_[&font];
    if (!known.pinned)
        known.pinned = dc.font->realized;
    const int baseline = y + font.ascent;
    lay_out_text(font, text, count, char_extra(), layout_);
    /* A white box on white paper is only more output, and it would hide the parts of
     * frames and lines that the text's cell overlaps: a printer's paper is white. */
    if (dc.bk_mode == OPAQUE && (dc.bk_colour & 0xFFFFFF) != paper_white && layout_.width > 0)
        fill_box(dc.bk_colour, false, x, y, static_cast<double>(layout_.width), font.cell_height);
    if (first_drawn_glyph(layout_) < layout_.glyphs.size())
        show_text(dc, font, known, x, baseline);
    if (layout_.width > 0)
        for (const decoration_bar &bar : decoration_bars(font, baseline))
            fill_box(dc.text_colour, font.grey, x, bar.top, static_cast<double>(layout_.width), bar.height);
    return TRUE;
}

BOOL printer_device_base::rectangle(dc_record &dc, int left, int top, int right, int bottom)
{
    if (!drawing(dc))
        return FALSE;
    const logical_brush &brush = dc.brush->brush;
    if (!brush.hollow && right > left && bottom > top)
        fill_box(brush.colour, false, left, top, right - left, bottom - top);
    /* The outline lies inside the rectangle, as Windows draws it. */
    const logical_pen &pen = dc.pen->pen;
    const int pen_width = std::max(pen.width, 1);
    if (pen.style != PS_NULL && right - left >= pen_width && bottom - top >= pen_width) {
        const double inset = pen_width / 2.0;
        stroke_box(pen, left + inset, top + inset, right - left - pen_width, bottom - top - pen_width);
    }
    return TRUE;
}

BOOL printer_device_base::line_to(dc_record &dc, int x, int y)
{
    if (!drawing(dc))
        return FALSE;
    const logical_pen &pen = dc.pen->pen;
    if (pen.style != PS_NULL)
        stroke_line(pen, line_ends_of(dc.position, {x, y}, pen.width));
    return TRUE;
}

int printer_device_base::fail_and_close(const char *what, int error)
{
    printer_set_error(std::string(what) + " for " + port_->target_name() + ": " +
                      (error ? std::strerror(error) : "the output failed"));
    close_output();
    broken_ = true;
    return -1;
}

bool printer_device_base::open_document()
{
    broken_ = false;
    if (!port_->open())
        return false;
    fonts_ = std::make_unique<pdf_font_set>();
    font_cache_.clear();
    return true;
}
