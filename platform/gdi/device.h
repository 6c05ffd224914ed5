/* device.h: the device model behind GDI, private to the platform.
 *
 * A device context (dc_record, what an HDC points to) holds the drawing state the
 * program selects: font, pen, brush, colours, background mode, mapping mode and
 * current position. It draws on exactly one device, an object implementing
 * gdi_device: the recording device of the tests (platform/recording/), the
 * printer (platform/printer/: PDF by our own writer, PostScript through cairo)
 * or the screen (a cairo context a driver hands over). The GDI entry points
 * validate handles, keep the state and call the device; the device only
 * measures, draws and makes documents. Nothing here is seen by the program.
 */
#ifndef QS_PLATFORM_DEVICE_H
#define QS_PLATFORM_DEVICE_H

#include "platform/api/win16.h"

#include <cstdint>
#include <memory>
#include <string>

struct realized_font; /* a face found by fontconfig and scaled (font_face.h) */
typedef struct _cairo cairo_t;

enum class gdi_kind { font, pen, brush };

/* What CreateFont was asked for, in device dots. */
struct logical_font {
    int height = 0;           /* positive: cell height; negative: character height; 0: default */
    int width = 0;            /* average character width; 0: the face's own */
    int weight = FW_NORMAL;   /* FW_..., 0 taken as 400 */
    bool italic = false;
    bool underline = false;
    bool strike_out = false;
    BYTE charset = ANSI_CHARSET;
    BYTE pitch_and_family = DEFAULT_PITCH;
    std::string face;         /* face name as given, at most 31 bytes */
};

/* What CreatePen was asked for. */
struct logical_pen {
    int style = PS_SOLID;     /* PS_... */
    int width = 1;            /* in dots; 0 draws one dot wide, as 1 */
    COLORREF colour = 0;
};

/* What CreateSolidBrush (or a stock brush) paints with. */
struct logical_brush {
    bool hollow = false;      /* NULL_BRUSH: the inside is left alone */
    COLORREF colour = 0xFFFFFF;
};

/* A font, pen or brush; an HGDIOBJ points to one. */
struct gdi_object_record {
    gdi_kind kind = gdi_kind::font;
    bool stock = false;               /* made by GetStockObject; never freed */
    int selected_count = 0;           /* device contexts it is selected into */
    logical_font font;                /* kind font */
    logical_pen pen;                  /* kind pen */
    logical_brush brush;              /* kind brush */
    std::shared_ptr<realized_font> realized; /* the face for cairo devices, made on first use */
};

class gdi_device;

/* Where a document stands on its device context. */
enum class doc_state { none, in_document, in_page };

/* The settings of a context whose change a device hears of. */
enum class dc_setting { text_colour, bk_colour, bk_mode, map_mode };

/* The document calls, to name one that came out of order. */
enum class doc_call { start_doc, start_page, end_page, end_doc, abort_doc };

/* A device context; an HDC points to one. */
struct dc_record {
    std::unique_ptr<gdi_device> device;
    HGDIOBJ font = nullptr;            /* selected font, pen and brush: never null */
    HGDIOBJ pen = nullptr;
    HGDIOBJ brush = nullptr;
    COLORREF text_colour = 0;          /* black */
    COLORREF bk_colour = 0xFFFFFF;     /* white */
    int bk_mode = OPAQUE;
    int map_mode = MM_TEXT;
    POINT position = {0, 0};           /* the current position of MoveTo and LineTo */
    doc_state doc = doc_state::none;
    ABORTPROC abort_procedure = nullptr; /* called by EndPage after each page, when set */
};

/* One device. Every method gets the context so it can read the selected tools. */
class gdi_device {
public:
    virtual ~gdi_device() = default;

    /* GetDeviceCaps of this device; 0 for an index it does not know. */
    virtual int caps(int index) const = 0;
    /* Extra spacing added after every character, in dots. */
    virtual int char_extra() const { return 0; }

    /* Width of count bytes of text in the selected font: the sum of the per-character advances. */
    virtual long text_width(dc_record &dc, const char *text, int count) = 0;
    /* GetTextFit: how many characters at the start of count bytes of text fit in room
     * dots (the first whatever its width with take_first), at most max; their bytes
     * in *used and width in *width. This one measures each through text_width; a
     * device that can do better decodes the text once. */
    virtual int text_fit(dc_record &dc, const char *text, int count, long room, int max, bool take_first, int *used,
                         long *width);
    /* SetTextFitMemory: keeps text_fit's answers (TFM_KEEP), gives them again to the
     * same questions (TFM_REUSE) or forgets them (TFM_FORGET); true when the device
     * does so. This one keeps nothing and always measures. */
    virtual bool set_text_fit_memory(dc_record &dc, int mode)
    {
        (void)dc, (void)mode;
        return false;
    }
    /* Cell height (ascent + descent) of the selected font. */
    virtual int cell_height(dc_record &dc) = 0;
    /* The face name of the selected font as the device draws it; a device that does
     * not pick faces gives the name asked for. */
    virtual std::string face_name(dc_record &dc);

    /* Draws text with the top left of its first cell at (x, y). */
    virtual BOOL text_out(dc_record &dc, int x, int y, const char *text, int count) = 0;
    /* DrawText placed the text at (x, y) inside rect; devices draw it as text_out by default. */
    virtual BOOL draw_text(dc_record &dc, const RECT &rect, UINT format, int x, int y, const char *text, int count)
    {
        (void)rect;
        (void)format;
        return text_out(dc, x, y, text, count);
    }
    /* Outline with the pen, inside with the brush; right and bottom are just outside. */
    virtual BOOL rectangle(dc_record &dc, int left, int top, int right, int bottom) = 0;
    /* A line with the pen from the current position to (x, y), the end point not drawn. */
    virtual BOOL line_to(dc_record &dc, int x, int y) = 0;

    /* Notices of state changes, for devices that record them. */
    virtual void moved_to(dc_record &dc, int x, int y) { (void)dc, (void)x, (void)y; }
    virtual void setting_changed(dc_record &dc, dc_setting which, long value) { (void)dc, (void)which, (void)value; }
    virtual void object_selected(dc_record &dc, const gdi_object_record &object) { (void)dc, (void)object; }
    virtual void deleting(dc_record &dc) { (void)dc; }

    /* The document calls: a positive value on success, 0 or less on failure. GDI has
     * already checked the order (no page outside a document, no document inside one);
     * end_doc is told whether a page is still open, which it then ends first. */
    virtual int start_doc(dc_record &dc, const char *name, const char *output) = 0;
    virtual int start_page(dc_record &dc) = 0;
    virtual int end_page(dc_record &dc) = 0;
    virtual int end_doc(dc_record &dc, bool page_open) = 0;
    virtual int abort_doc(dc_record &dc) = 0;
    /* A document call GDI refused because it came out of order (it returned -1). */
    virtual void out_of_order(dc_record &dc, doc_call call) { (void)dc, (void)call; }
};

/* The characters at the start of text[0..count) that fit in room dots, at most max,
 * the first whatever its width with take_first: measure(at, width) measures the
 * character at text[at], storing its width, and returns its bytes. Returns how
 * many fit, with their bytes in *used and their width in *width. */
template <typename Measure>
int fit_characters(int count, long room, int max, bool take_first, int *used, long *width, Measure measure)
{
    int at = 0;
    int fitted = 0;
    long total = 0;
    while (at < count && fitted < max) {
        int char_width = 0;
        const int size = measure(at, char_width);
        if (total + char_width > room && (fitted > 0 || !take_first))
            break;
        total += char_width;
        at += size;
        fitted++;
    }
    *used = at;
    *width = total;
    return fitted;
}

/* Makes a device context on a device, with the stock SYSTEM_FONT, BLACK_PEN and
 * WHITE_BRUSH selected; returns null when device is null. */
HDC dc_create(std::unique_ptr<gdi_device> device);
/* A screen device context drawing on a cairo context (a GTK draw handler's, or an
 * image surface's in tests) of width x height pixels at 96 dots per inch; the
 * cairo context is referenced for the context's life. Null for a failed cairo
 * context. Its document calls fail. */
HDC screen_dc_create(cairo_t *cr, int width, int height);

/* The record of a live device context, or null for a handle that is not one. */
dc_record *dc_from_handle(HDC dc);
/* The record of a live font, pen or brush, or null. */
gdi_object_record *object_from_handle(HGDIOBJ object);

/* Text decoding shared by every device. Reads the character at text[0] of the n >= 1
 * bytes available: a valid UTF-8 sequence gives its code point, any other byte its
 * Windows-1252 character (the five bytes 1252 leaves undefined give U+FFFD, the
 * replacement character), and NUL a blank. Returns the bytes used (at least 1). */
int decode_char(const char *text, int n, uint32_t *code_point);

#endif
