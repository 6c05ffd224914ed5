/* recording_device.cpp: the recording device of the tests. */
#include "platform/recording/recording_device.h"
#include "platform/kernel/text_columns.h"

#include "platform/gdi/device.h"

#include <algorithm>
#include <cstdio>

namespace {

// Stands in for a real screen or printer by appending a recorded_call to the device's list for the
// drawing, selection, setting and document calls it receives, with widths worked out by arithmetic
// from the selected font. When a context is deleted, its list moves into this process-wide store,
// unless its caps say not to keep it. Tests read a live list through the context's handle or a
// finished one from the store, then join its texts into lines with recording_lines or print a call
// with recording_describe. recording_reset empties the store between tests.
std::vector<std::vector<recorded_call>> &deleted_documents()
{
    static std::vector<std::vector<recorded_call>> documents;
    return documents;
}

// Copies the values, face included, so a record stays readable after the font itself is deleted.
recorded_font describe_font(const logical_font &font)
{
    return {font.height, font.width, font.weight, font.italic, font.face};
}

recorded_pen describe_pen(const logical_pen &pen) { return {pen.style, pen.width, pen.colour}; }

class recording_device final : public gdi_device {
public:
    explicit recording_device(const recording_caps &caps) : caps_(caps) {}

    std::vector<recorded_call> calls;

    // The physical sheet equals the printable area, and the physical offsets fall to the default
    // 0, so a layout sees a sheet without margins: 600 x 850 dots with the default caps.
    int caps(int index) const override
    {
        switch (index) {
        case HORZRES: return caps_.horzres;
        case VERTRES: return caps_.vertres;
        case HORZSIZE: return caps_.horzsize;
        case VERTSIZE: return caps_.vertsize;
        case LOGPIXELSX: return caps_.logpixelsx;
        case LOGPIXELSY: return caps_.logpixelsy;
        case TECHNOLOGY: return caps_.technology;
        case BITSPIXEL: return 1;
        case PHYSICALWIDTH: return caps_.horzres;
        case PHYSICALHEIGHT: return caps_.vertres;
        default: return 0;
        }
    }

    int char_extra() const override { return caps_.char_extra; }

    // The extra is added once for a character, not once for each column. At average width 3 and
    // extra 1, "abc" measures 3 x 4 = 12, one wide character 2 x 3 + 1 = 7, and a combining mark
    // 0.
    long text_width(dc_record &dc, const char *text, int count) override
    {
        /* A character takes its columns of the average width; the extra spacing
         * follows every character that takes a column. */
        long width = 0;
        uint32_t code_point = 0;
        for (int i = 0; i < count;) {
            i += decode_char(text + i, count - i, &code_point);
            int columns = code_point_columns(code_point);
            if (columns > 0)
                width += columns * average_width(dc) + caps_.char_extra;
        }
        return width;
    }

    int cell_height(dc_record &dc) override { return cell(dc.font->font); }

    BOOL text_out(dc_record &dc, int x, int y, const char *text, int count) override
    {
        recorded_call call = text_call(dc, recorded_kind::text_out, x, y, text, count);
        call.width = text_width(dc, text, count);
        calls.push_back(call);
        return TRUE;
    }

    // Keeps both the rectangle and format asked for and the position x, y passed in with them, so
    // a test can check how the text was placed in its rectangle.
    BOOL draw_text(dc_record &dc, const RECT &rect, UINT format, int x, int y, const char *text, int count) override
    {
        recorded_call call = text_call(dc, recorded_kind::draw_text, x, y, text, count);
        call.width = text_width(dc, text, count);
        call.rect = rect;
        call.format = format;
        calls.push_back(call);
        return TRUE;
    }

    BOOL rectangle(dc_record &dc, int left, int top, int right, int bottom) override
    {
        recorded_call call;
        call.kind = recorded_kind::rectangle;
        call.rect = {left, top, right, bottom};
        call.pen = describe_pen(dc.pen->pen);
        call.colour = dc.brush->brush.colour;
        calls.push_back(call);
        return TRUE;
    }

    // The record holds just the end point; where the line starts has to be read from the calls
    // before it.
    BOOL line_to(dc_record &dc, int x, int y) override
    {
        calls.push_back(point_call(dc, recorded_kind::line_to, x, y));
        return TRUE;
    }

    void moved_to(dc_record &dc, int x, int y) override { calls.push_back(point_call(dc, recorded_kind::move_to, x, y)); }

    // Colours go into the colour field and modes into value, which is where recording_describe
    // looks for them. A new dc_setting needs a case here, or its record keeps the default kind,
    // start_doc.
    void setting_changed(dc_record &dc, dc_setting which, long value) override
    {
        (void)dc;
        recorded_call call;
        switch (which) {
        case dc_setting::text_colour: call.kind = recorded_kind::set_text_color; break;
        case dc_setting::bk_colour: call.kind = recorded_kind::set_bk_color; break;
        case dc_setting::bk_mode: call.kind = recorded_kind::set_bk_mode; break;
        case dc_setting::map_mode: call.kind = recorded_kind::set_map_mode; break;
        }
        if (which == dc_setting::text_colour || which == dc_setting::bk_colour)
            call.colour = static_cast<COLORREF>(value);
        else
            call.value = static_cast<int>(value);
        calls.push_back(call);
    }

    void object_selected(dc_record &dc, const gdi_object_record &object) override
    {
        (void)dc;
        recorded_call call;
        // Only the field that belongs to the object's kind is filled in; a brush has no
        // description of its own and leaves just its colour.
        switch (object.kind) {
        case gdi_kind::font:
            call.kind = recorded_kind::select_font;
            call.font = describe_font(object.font);
            break;
        case gdi_kind::pen:
            call.kind = recorded_kind::select_pen;
            call.pen = describe_pen(object.pen);
            break;
        case gdi_kind::brush:
            call.kind = recorded_kind::select_brush;
            call.colour = object.brush.colour;
            break;
        }
        calls.push_back(call);
    }

    void deleting(dc_record &dc) override
    {
        (void)dc;
        recorded_call call;
        // Added before the list is moved away, so a kept recording ends in delete_dc. The clear
        // afterwards leaves the list empty whether it was moved or not.
        call.kind = recorded_kind::delete_dc;
        calls.push_back(call);
        if (caps_.keep_records)
            deleted_documents().push_back(std::move(calls));
        calls.clear();
    }

    int start_doc(dc_record &dc, const char *name, const char *output) override
    {
        (void)dc, (void)output;
        recorded_call call = document_call(recorded_kind::start_doc, 1);
        call.text = name;
        calls.push_back(call);
        return 1;
    }

    int start_page(dc_record &dc) override { return note_document_call(dc, recorded_kind::start_page, 1); }
    int end_page(dc_record &dc) override { return note_document_call(dc, recorded_kind::end_page, 1); }
    // An open page is not ended here: the recording shows end_doc without an end_page before it,
    // as the program made the calls.
    int end_doc(dc_record &dc, bool page_open) override
    {
        (void)page_open;
        return note_document_call(dc, recorded_kind::end_doc, 1);
    }
    int abort_doc(dc_record &dc) override { return note_document_call(dc, recorded_kind::abort_doc, 1); }

    // A call made at the wrong time is recorded with -1 where an accepted one has 1. The
    // enumerator's number is the index, so the table must list the kinds in the order of doc_call.
    void out_of_order(dc_record &dc, doc_call which) override
    {
        static constexpr recorded_kind kinds[] = {recorded_kind::start_doc, recorded_kind::start_page,
                                                  recorded_kind::end_page, recorded_kind::end_doc,
                                                  recorded_kind::abort_doc};
        note_document_call(dc, kinds[static_cast<int>(which)], -1);
    }

private:
    recording_caps caps_;

    // Serves cell_height and average_width alike, so a font asked for with height -12 has cells of
    // 12 and, without a width, characters of 6.
    static int cell(const logical_font &font)
    {
        if (font.height > 0)
            return font.height;
        if (font.height < 0)
            return -font.height;
        return 16;
    }

    // The halving drops the remainder: height 15 with width 0 gives 7. A negative width is treated
    // like 0.
    static int average_width(const dc_record &dc)
    {
        const logical_font &font = dc.font->font;
        return font.width > 0 ? font.width : cell(font) / 2;
    }

    static recorded_call document_call(recorded_kind kind, int result)
    {
        recorded_call call;
        call.kind = kind;
        call.value = result;
        return call;
    }

    int note_document_call(dc_record &dc, recorded_kind kind, int result)
    {
        (void)dc;
        calls.push_back(document_call(kind, result));
        return result;
    }

    // Copies exactly count bytes, so the text needs no closing zero; a null text is kept as empty
    // whatever the count. The width stays 0 for the callers to fill in, since measuring needs the
    // device's caps.
    static recorded_call text_call(const dc_record &dc, recorded_kind kind, int x, int y, const char *text, int count)
    {
        recorded_call call;
        call.kind = kind;
        call.x = x;
        call.y = y;
        call.text.assign(text ? text : "", text ? static_cast<size_t>(count) : 0);
        call.font = describe_font(dc.font->font);
        call.colour = dc.text_colour;
        return call;
    }

    static recorded_call point_call(const dc_record &dc, recorded_kind kind, int x, int y)
    {
        recorded_call call;
        call.kind = kind;
        call.x = x;
        call.y = y;
        call.pen = describe_pen(dc.pen->pen);
        return call;
    }
};

// Null for a handle without a context and for a context drawn by another device, so callers must
// check the result.
recording_device *recording_of(HDC handle)
{
    dc_record *dc = dc_from_handle(handle);
    return dc ? dynamic_cast<recording_device *>(dc->device.get()) : nullptr;
}

const char *kind_name(recorded_kind kind)
{
    // Indexed by the enumerator's number: a kind added to recorded_kind needs its name at the same
    // place here.
    static constexpr const char *names[] = {
        "start_doc", "start_page", "end_page", "end_doc", "abort_doc", "text_out", "draw_text", "rectangle",
        "move_to", "line_to", "set_text_color", "set_bk_color", "set_bk_mode", "set_map_mode", "select_font",
        "select_pen", "select_brush", "delete_dc",
    };
    return names[static_cast<int>(kind)];
}

// The buffer holds just the numbers and the style; the face is joined on as a string, so a long
// name is not cut off.
std::string font_text(const recorded_font &font)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "font %dx%d w%d%s \"", font.height, font.width, font.weight,
                  font.italic ? " italic" : "");
    return buffer + font.face + "\"";
}

// Six hexadecimal digits with blue first, as a COLORREF is laid out: pure red is 0000FF.
std::string pen_text(const recorded_pen &pen)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "pen style %d width %d colour %06X", pen.style, pen.width,
                  static_cast<unsigned>(pen.colour));
    return buffer;
}

} // namespace

HDC recording_dc_create(const recording_caps &caps) { return dc_create(std::make_unique<recording_device>(caps)); }

const std::vector<recorded_call> &recording_calls(HDC dc)
{
    // Static so that the reference returned for a foreign handle stays valid. For a recording
    // context the reference is to the live list, which grows with further calls and ends with the
    // context.
    static const std::vector<recorded_call> none;
    recording_device *device = recording_of(dc);
    return device ? device->calls : none;
}

// The reference points into the store, so deleting another context that keeps its records, or a
// reset, can invalidate it; copy the list to keep it longer.
const std::vector<recorded_call> &recording_last_document()
{
    static const std::vector<recorded_call> none;
    return deleted_documents().empty() ? none : deleted_documents().back();
}

const std::vector<std::vector<recorded_call>> &recording_deleted_documents() { return deleted_documents(); }

gdi_object_counts recording_object_counts() { return gdi_counts(); }

void recording_reset()
{
    deleted_documents().clear();
    // Counting starts again from here, so a test should reset before it creates the objects it
    // wants to count.
    gdi_counts() = gdi_object_counts{};
}

std::vector<recorded_line> recording_lines(const std::vector<recorded_call> &calls,
                                           const std::vector<int> &line_starts)
{
    std::vector<recorded_line> lines;
    int sheet = 0;
    // The previous call of whatever kind, not the previous text: a selection, colour change or
    // move between two texts makes the second begin a new line, even where the positions meet.
    const recorded_call *before = nullptr;
    for (const recorded_call &call : calls) {
        if (call.kind == recorded_kind::start_page)
            sheet++;
        if (call.kind == recorded_kind::text_out) {
            /* A text of no width (an empty line) ends where it starts: the next line drawn
             * there (lines of no pitch) is one of its own. */
            bool continues = before && before->kind == recorded_kind::text_out && before->width > 0 &&
                             call.y == before->y && call.font == before->font &&
                             call.x == before->x + before->width &&
                             std::find(line_starts.begin(), line_starts.end(), call.x) == line_starts.end();
            if (continues) {
                // There is a line to extend, because the call before was a text_out and so added
                // or extended one itself.
                recorded_line &line = lines.back();
                line.text += call.text;
                // Measured from the line's start to the new piece's end. A number at x 9 of width
                // 6 and a text at 15 of width 9 make one line of 15 + 9 - 9 = 15; with 15 among
                // line_starts they stay two.
                line.width = call.x + call.width - line.x;
                line.pieces++;
            } else {
                // The sheet is the number of start_page calls met so far, so text drawn before the
                // first has sheet 0.
                lines.push_back({call.x, call.y, call.width, call.text, call.font, 1, sheet});
            }
        }
        before = &call;
    }
    return lines;
}

// Begins with the kind's name and adds the fields that matter for it. Numbers pass through the
// fixed buffer, while texts are joined as strings, so their length does not matter. The buffer is
// reused, so each part is appended before the next is formatted.
std::string recording_describe(const recorded_call &call)
{
    char buffer[160];
    std::string line = kind_name(call.kind);
    switch (call.kind) {
    case recorded_kind::text_out:
    case recorded_kind::draw_text:
        std::snprintf(buffer, sizeof buffer, " %d,%d \"", call.x, call.y);
        line += buffer + call.text + "\" " + font_text(call.font);
        if (call.kind == recorded_kind::draw_text) {
            std::snprintf(buffer, sizeof buffer, " rect %d,%d-%d,%d format %u", call.rect.left, call.rect.top,
                          call.rect.right, call.rect.bottom, call.format);
            line += buffer;
        }
        std::snprintf(buffer, sizeof buffer, " colour %06X", static_cast<unsigned>(call.colour));
        return line + buffer;
    case recorded_kind::rectangle:
        std::snprintf(buffer, sizeof buffer, " %d,%d-%d,%d ", call.rect.left, call.rect.top, call.rect.right,
                      call.rect.bottom);
        return line + buffer + pen_text(call.pen);
    case recorded_kind::move_to:
    case recorded_kind::line_to:
        std::snprintf(buffer, sizeof buffer, " %d,%d ", call.x, call.y);
        return line + buffer + pen_text(call.pen);
    case recorded_kind::select_font: return line + " " + font_text(call.font);
    case recorded_kind::select_pen: return line + " " + pen_text(call.pen);
    case recorded_kind::set_text_color:
    case recorded_kind::set_bk_color:
    case recorded_kind::select_brush:
        std::snprintf(buffer, sizeof buffer, " %06X", static_cast<unsigned>(call.colour));
        return line + buffer;
    case recorded_kind::start_doc:
        // The result comes before the name, as in start_doc result 1 "Report".
        std::snprintf(buffer, sizeof buffer, " result %d \"", call.value);
        return line + buffer + call.text + "\"";
    case recorded_kind::delete_dc: return line;
    // Left for the kinds whose one detail is a number: the two modes, and the document calls other
    // than start_doc, where it is the result, as in "end_page 1".
    default:
        std::snprintf(buffer, sizeof buffer, " %d", call.value);
        return line + buffer;
    }
}
