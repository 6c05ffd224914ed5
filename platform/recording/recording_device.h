/* recording_device.h: the recording device, a printer or screen for tests.
 *
 * A recording device context reports the capabilities a test gives it, measures
 * every character as exactly its columns of the selected font's average width
 * (plus the character extra spacing) and every cell as exactly the font's height, and draws
 * nothing: it keeps a list of every call made on it, in order, so a test can check
 * positions to the dot. The list outlives DeleteDC (recording_last_document), and
 * counts of created and deleted fonts, pens and brushes show whether every tool was
 * deleted. Metrics, for a font asked with height h and width w:
 *   cell height = h when h > 0, -h when h < 0, 16 when h is 0;
 *   average width = w when w > 0, else cell height / 2;
 *   every character (one valid UTF-8 sequence or one other byte) = its columns
 *   (char_columns: 2 wide, 0 a combining mark or joiner, else 1) x average width,
 *   + extra when it takes a column.
 */
#ifndef QS_PLATFORM_RECORDING_DEVICE_H
#define QS_PLATFORM_RECORDING_DEVICE_H

#include "platform/api/win16.h"
#include "platform/gdi/gdi_objects.h"

#include <string>
#include <vector>

/* What the recording device reports through GetDeviceCaps. The defaults are a
 * 75 dots-per-inch page of 600 x 850 dots, 203 x 288 mm. */
struct recording_caps {
    int horzres = 600;      /* HORZRES, printable width in dots */
    int vertres = 850;      /* VERTRES, printable height in dots */
    int horzsize = 203;     /* HORZSIZE, printable width in mm */
    int vertsize = 288;     /* VERTSIZE, printable height in mm */
    int logpixelsx = 75;    /* LOGPIXELSX, dots per inch across */
    int logpixelsy = 75;    /* LOGPIXELSY, dots per inch down */
    int char_extra = 0;     /* GetTextCharacterExtra, dots added after every character */
    int technology = DT_RASPRINTER; /* TECHNOLOGY */
    bool keep_records = true; /* false: DeleteDC forgets the records instead of adding them to the
                                 deleted documents (a driver's paint contexts use this) */
};

/* The kinds of call a recording holds. */
enum class recorded_kind {
    start_doc, start_page, end_page, end_doc, abort_doc,
    text_out, draw_text, rectangle, move_to, line_to,
    set_text_color, set_bk_color, set_bk_mode, set_map_mode,
    select_font, select_pen, select_brush,
    delete_dc,
};

/* A font as it was asked for (CreateFont's values; face as given). */
struct recorded_font {
    int height = 0;          /* CreateFont height */
    int width = 0;           /* CreateFont width */
    int weight = 0;          /* FW_... (0 asked is kept as 400) */
    bool italic = false;
    std::string face;
    bool operator==(const recorded_font &) const = default;
};

/* A pen as it was made. */
struct recorded_pen {
    int style = PS_SOLID;    /* PS_... */
    int width = 1;           /* dots */
    COLORREF colour = 0;
    bool operator==(const recorded_pen &) const = default;
};

/* One call. Fields a kind does not use stay at their defaults. */
struct recorded_call {
    recorded_kind kind = recorded_kind::start_doc;
    int x = 0;               /* text_out, draw_text: left of the first cell; move_to, line_to: the point */
    int y = 0;               /* text_out, draw_text: top of the cell; move_to, line_to: the point */
    RECT rect = {0, 0, 0, 0};/* draw_text: its rectangle; rectangle: left, top, right, bottom */
    UINT format = 0;         /* draw_text: DT_... */
    std::string text;        /* text_out, draw_text: the bytes drawn; start_doc: the document name */
    long width = 0;          /* text_out, draw_text: the text's width as GetTextWidth measures it, dots */
    recorded_font font;      /* text_out, draw_text: the selected font; select_font: the new one */
    recorded_pen pen;        /* rectangle, move_to, line_to: the selected pen; select_pen: the new one */
    COLORREF colour = 0;     /* text_out, draw_text: text colour; set_text_color, set_bk_color: the new
                                colour; select_brush, rectangle: the brush's colour */
    int value = 0;           /* set_bk_mode, set_map_mode: the new mode; document calls: the result */
};

/* One line of text as drawn: TextOut calls that follow each other in one font on
 * one line, each beginning where the one before it, of some width, ends (a numbered
 * line draws its number, then its text), are one line. */
struct recorded_line {
    int x = 0;               /* left of the first cell */
    int y = 0;               /* top of the cells */
    long width = 0;          /* dots from x to the end of the last piece */
    std::string text;        /* the pieces' bytes, in order */
    recorded_font font;      /* the font they were drawn in */
    int pieces = 0;          /* TextOut calls joined */
    int sheet = 0;           /* sheets begun in the recording up to it (1: the first) */
};

/* A new recording device context with these capabilities; never fails. */
HDC recording_dc_create(const recording_caps &caps);
/* The calls recorded so far on a live recording context; an empty list for any other handle. */
const std::vector<recorded_call> &recording_calls(HDC dc);
/* The calls of the recording context deleted last (ending in delete_dc), of those that keep
 * their records; empty when none was. */
const std::vector<recorded_call> &recording_last_document();
/* The calls of every recording context deleted since the last reset, in the order of deletion. */
const std::vector<std::vector<recorded_call>> &recording_deleted_documents();
/* The object counts since the last reset. */
gdi_object_counts recording_object_counts();
/* Forgets the recordings of deleted contexts and zeroes the counts; live contexts keep theirs. */
void recording_reset();

/* The TextOut calls of a recording as the lines they draw, in order; DrawText calls left out. A text
 * drawn at one of line_starts (the left edges of virtual pages, where a line ending at the edge of the
 * one before may meet the next) begins a line of its own. */
std::vector<recorded_line> recording_lines(const std::vector<recorded_call> &calls,
                                           const std::vector<int> &line_starts = {});

/* One line describing a call, for messages of failing tests, such as
 * "text_out 9,6 \"abc\" font 6x3 w400 \"Courier\"". */
std::string recording_describe(const recorded_call &call);

#endif
