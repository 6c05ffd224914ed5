/* printer_drawing.h: what the PDF and the PostScript device draw alike, in dots from the printable area's top left.
 *
 * Colours lightened for a grey font, Windows' pen rules (one-dot lines end square,
 * wider ones round, dashes in Windows' screen pattern scaled to the printer), lines
 * of odd width through the middle of their dots, the bars of underline and
 * strike-out, and a document's title as UTF-8. Each device writes these in its own
 * operators (PDF's y runs up, so it negates every y given here).
 */
#ifndef QS_PLATFORM_PRINTER_DRAWING_H
#define QS_PLATFORM_PRINTER_DRAWING_H

#include "platform/gdi/device.h"
#include "platform/gdi/font_face.h"
#include "platform/pdf/pdf_fonts.h"
#include "platform/pdf/pdf_text.h"
#include "platform/printer/text_placing.h"
#include "platform/printer/printer_port.h"
#include "platform/printer/text_fit_memory.h"

#include <array>
#include <bit>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/* The paper: a box of this colour would print nothing. */
constexpr COLORREF paper_white = 0xFFFFFF;

/* Red, green and blue of a colour, 0 to 1, lightened to the grey of a light font when asked. */
std::array<double, 3> colour_channels(COLORREF colour, bool grey);

/* How a pen strokes. */
struct pen_pattern {
    int cap = 0;              /* 0 butt, 1 round */
    int dash = PS_SOLID;      /* PS_SOLID, PS_DASH or PS_DOT */
    double on = 0;            /* dots drawn, then left, in a dash; 0 for a solid line */
    double off = 0;
};

/* The pattern of a pen (any other style strokes solid). */
pen_pattern pen_pattern_of(const logical_pen &pen);

/* Writes the cap and the dashes of pattern where they differ from cap and dash (the
 * ones set, updated), with the syntax's operators for them. */
void write_pen_pattern(pdf_text &out, const pen_pattern &pattern, int &cap, int &dash, std::string_view cap_operator,
                       std::string_view dash_operator);

/* A line's ends as drawn, dots. */
struct line_ends {
    double from_x, from_y, to_x, to_y;
};

/* The ends of a line of this pen width from one point to another: a line of odd
 * width runs through the middle of its dots, across an upright or level line only,
 * so that it still starts and stops on the dot edges it names. */
line_ends line_ends_of(POINT from, POINT to, int pen_width);

/* One bar of underline or strike-out: its top and height, dots. */
struct decoration_bar {
    double top;
    double height;
};

/* The bars the font's underline and strike-out draw below text whose baseline is at
 * baseline, at the first face's own position and thickness; none for a plain font. */
std::vector<decoration_bar> decoration_bars(const realized_font &font, int baseline);
/* No bars, for text of no width. */
inline const std::vector<decoration_bar> no_bars;

/* A document's name as UTF-8 (its Windows-1252 bytes decoded). */
std::string utf8_title(const char *name);

/* What both printer devices share: the port, the measuring of text, the drawing
 * calls' rules (text laid out with its background box and bars, rectangles and
 * lines as Windows draws them), and a failed document that stays closed until it
 * ends. A device writes each part in its own operators. */
class printer_device_base : public gdi_device {
public:
    explicit printer_device_base(std::unique_ptr<printer_port> port) : port_(std::move(port)) {}

    int caps(int index) const override { return port_->caps(index); }
    long text_width(dc_record &dc, const char *text, int count) override
    {
        return font_text_width(font_for(*dc.font, printer_dpi), text, count, char_extra());
    }
    /* The answer kept for this question when kept answers are being given again
     * (fit_memory_), else measured by measure_fit (and kept when they are being kept). */
    int text_fit(dc_record &dc, const char *text, int count, long room, int max, bool take_first, int *used,
                 long *width) override;
    /* Keeps text_fit's answers, gives them again or forgets them (text_fit_memory). */
    bool set_text_fit_memory(dc_record &dc, int mode) override;
    int cell_height(dc_record &dc) override { return font_for(*dc.font, printer_dpi).cell_height; }
    std::string face_name(dc_record &dc) override { return realized_face_name(font_for(*dc.font, printer_dpi)); }
    BOOL text_out(dc_record &dc, int x, int y, const char *text, int count) override;
    BOOL rectangle(dc_record &dc, int left, int top, int right, int bottom) override;
    BOOL line_to(dc_record &dc, int x, int y) override;
    int abort_doc(dc_record &dc) override
    {
        (void)dc;
        close_output();
        broken_ = false;
        return 1;
    }

protected:
    /* True when a page is open to draw on. */
    virtual bool drawing(const dc_record &dc) const = 0;
    /* Fills a box in a colour (lightened for a grey font when grey). */
    virtual void fill_box(COLORREF colour, bool grey, double left, double top, double width, double height) = 0;
    /* Strokes a box's outline with the pen, the line running through the given edges. */
    virtual void stroke_box(const logical_pen &pen, double left, double top, double width, double height) = 0;
    /* Strokes a line with the pen. */
    virtual void stroke_line(const logical_pen &pen, const line_ends &ends) = 0;
    /* Writes the laid out glyphs (layout_, some of them not blanks) of the TextOut at (x, baseline). */
    virtual void show_text(dc_record &dc, realized_font &font, font_resources &known, long x, long baseline) = 0;
    /* Drops the open document, removing its unfinished file. */
    virtual void close_output() = 0;
    /* Opens the output for a new document with no fonts yet; false when it cannot be opened. */
    bool open_document();
    /* Reports what failed with the reason errno error gives, closes the document and
     * keeps it failed until it ends; returns -1. */
    int fail_and_close(const char *what, int error);

    /* Measures what text_fit is asked, each character decoded once (a sequence met
     * lately and ASCII not even that) and looked up in the font's advance table, the
     * extra spacing added as text_width adds it; returns the answer. */
    text_fit_answer measure_fit(dc_record &dc, realized_font &font, const char *text, int count, long room, int max,
                                bool take_first);

    text_fit_memory fit_memory_;                /* the answers of a layout that will be repeated */
    /* The width of a UTF-8 sequence met lately in the font text_fit measured last,
     * found by its bytes, so that text repeating its characters is measured without
     * decoding them again. */
    struct sequence_width {
        uint32_t bytes = 0;                     /* its bytes, the first in the low byte; 0: none */
        int width = 0;                          /* dots, the extra spacing included */
    };
    std::array<sequence_width, 1024> sequence_widths_{};
    std::shared_ptr<realized_font> sequence_widths_font_; /* the font they belong to, kept so that no
                                                              other font can take its place in memory */
    int sequence_widths_extra_ = 0;             /* the extra spacing they include, dots */
    std::array<int, 128> ascii_widths_{};       /* the width of each byte of ASCII in that font, the extra
                                                   spacing included, -1 not yet measured (NUL always) */
    std::array<int, 2048> two_byte_widths_{};   /* the width of each two-byte sequence in that font by its
                                                   code point (0x80 to 0x7FF), the extra spacing included,
                                                   -1 not yet measured: Greek, Cyrillic, Hebrew, Arabic and
                                                   accented Latin found in one load, without a key */
    /* The bytes at text[0] of the n >= 1 available, up to four, as a key, the first in
     * the low byte, bytes past the text 0: one load for all but a text's last bytes. */
    static uint32_t sequence_word(const char *text, int n)
    {
        uint32_t word = 0;
        if (n >= 4) {
            std::memcpy(&word, text, sizeof word);
            if constexpr (std::endian::native == std::endian::big)
                word = __builtin_bswap32(word);
            return word;
        }
        for (int at = 0; at < n; at++)
            word |= uint32_t{static_cast<unsigned char>(text[at])} << (8 * at);
        return word;
    }
    /* The mask of a key to the bytes a valid sequence with this lead byte (0xC2 or
     * above) has. */
    static uint32_t sequence_mask(unsigned lead)
    {
        static constexpr uint32_t masks[4] = {0xFFFF, 0xFFFF, 0xFFFFFF, 0xFFFFFFFF};
        return masks[(lead >> 4) - 0xC];
    }
    /* The entry of two_byte_widths_ of a two-byte sequence with this lead byte (0xC2
     * to 0xDF) and this continuation byte. */
    int &two_byte_width(unsigned lead, unsigned second) { return two_byte_widths_[(lead & 0x1F) << 6 | (second & 0x3F)]; }
    /* The pair of entries a key may be in: two, so that two sequences of one text
     * whose keys meet do not keep taking each other's place. */
    sequence_width *sequence_pair(uint32_t key) { return &sequence_widths_[pair_index(key)]; }
    const sequence_width *sequence_pair(uint32_t key) const { return &sequence_widths_[pair_index(key)]; }
    static size_t pair_index(uint32_t key) { return ((key * 2654435761u) >> 22) & ~size_t{1}; }
    /* How far measure_fit has come. */
    struct fit_progress {
        int at;                                 /* bytes taken */
        int fitted;                             /* characters taken */
        long total;                             /* their width, dots */
    };
    /* The bytes of the character at bytes[at] (of count) with its width in
     * char_width when it was measured before, else 0 (see known_width in the source). */
    int known_width(const unsigned char *bytes, int at, int count, int &char_width) const;
    /* True with the width kept for a sequence's key in char_width when there is one. */
    bool known_sequence(uint32_t key, int &char_width) const;
    /* Takes the characters after progress of bytes[0..count) that were measured
     * before, while they fit in room, no more than max in all, up to the text's last
     * three bytes; true when the next one does not fit, false when it is to be taken
     * one at a time (not measured before, or near the end or max). */
    bool fit_known_run(const unsigned char *bytes, int count, long room, int max, fit_progress &progress) const;
    /* Measures the character at text[0] of n bytes as text_width does, keeps the width
     * of a sequence (of two bytes in two_byte_widths_, longer ones by their key), and
     * returns its bytes. */
    [[gnu::noinline]] int char_width_of(realized_font &font, const char *text, int n, int extra, int &width);

    std::unique_ptr<printer_port> port_;
    std::unique_ptr<pdf_font_set> fonts_;      /* the open document's fonts */
    std::map<const realized_font *, font_resources> font_cache_;
    text_layout layout_;                        /* the last TextOut laid out, kept for its buffers */
    bool broken_ = false;                       /* the document failed and was closed */
};

#endif
