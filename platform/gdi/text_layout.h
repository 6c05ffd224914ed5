/* text_layout.h: a TextOut's bytes laid out as placed glyphs, for every device that draws text.
 *
 * lay_out_text turns the bytes of one TextOut in a realized font into what a device
 * draws: glyphs in runs of one face, each with its glyph id, its place in whole dots
 * from the TextOut's x and its offset from the baseline, and the text of its
 * cluster (UTF-8) so that the drawn text extracts as the text it came from. Every
 * device draws from this one layout (the PDF and PostScript writers and cairo), so
 * what one shows the others show; a device draws a glyph where x says, whatever
 * the advance before it was.
 *
 * A character takes its cell of the advance table (font_face.h: 0, 1 or 2 columns),
 * so what GetTextExtent measures is what is drawn. Text that needs no shaping (no
 * marks, joiners, right-to-left or joining script: nearly every line) is one glyph
 * a character from the face's character map at the running sum of the advances (a
 * blank after letters of a fallback face is that face's blank, in its own cell, so
 * that a line of another script changes faces at its words' ends only).
 * Other text is shaped with HarfBuzz, ligatures, contextual alternates and kerning
 * off (a grid has one cell a column; required ligatures such as Arabic lam-alef
 * stay) and reordered for display by the Unicode bidirectional algorithm (FriBidi),
 * the line's direction coming from its first strong character. Each cluster (a
 * base with its marks, or a required ligature) keeps exactly the cells of its
 * characters: a wider one is narrowed to them by its run's x_scale, a narrower one
 * starts at their left (centring it would leave gaps that readers of the PDF take
 * for blanks), and one of a joining script is stretched to fill them so that its
 * letters still join. The glyph that carries a cluster's text comes first in it
 * (the base before its marks, whatever the direction) and its advance is the
 * cluster's cells. Readers of PDF that rebuild right-to-left text from positions
 * reverse the characters of one glyph too, so the text of a right-to-left cluster
 * of several characters is given in display order: extracted, it reads as written.
 */
#ifndef QS_PLATFORM_TEXT_LAYOUT_H
#define QS_PLATFORM_TEXT_LAYOUT_H

#include "platform/gdi/font_face.h"

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

/* One glyph where it is drawn (no initialisers: a layout sets every field of
 * every glyph it makes, and the glyphs it grows by are left unset). */
struct placed_glyph {
    uint32_t glyph;            /* glyph id in its run's face */
    int32_t x;                 /* dots from the TextOut's x to the glyph's origin */
    int32_t y_offset;          /* dots from the baseline down to the glyph's origin (negative: up) */
    int32_t advance;           /* the glyph's own advance in dots (the character extra not included) */
    uint32_t text_at;          /* where its cluster's text begins in text_layout::text, bytes (0 when it has none) */
    uint32_t text_length;      /* bytes of the cluster's text; 0: the glyph belongs to the cluster before it */
};

/* The allocator of a layout's glyphs: a container grown with it leaves its new
 * elements unset (default-initialised) instead of setting them to zero, which
 * was a good part of what laying out a short line cost. */
template <typename T>
struct unset_allocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = unset_allocator<U>;
    };
    unset_allocator() = default;
    template <typename U>
    unset_allocator(const unset_allocator<U> &) noexcept
    {
    }
    /* Leaves the element at its default initialisation (none for a plain record). */
    template <typename U>
    void construct(U *at) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void *>(at)) U;
    }
    /* Makes the element from the arguments, as std::allocator does. */
    template <typename U, typename... Args>
    void construct(U *at, Args &&...args)
    {
        ::new (static_cast<void *>(at)) U(std::forward<Args>(args)...);
    }
};

/* Consecutive glyphs of one face at one horizontal scale. */
struct glyph_run {
    uint16_t face = 0;         /* index into realized_font::faces */
    uint32_t first = 0;        /* index of its first glyph in text_layout::glyphs */
    uint32_t count = 0;        /* its glyphs */
    double x_scale = 1.0;      /* its glyphs' width on top of the font's stretch (a cluster fitted to
                                  its cells), in hundredths: the face at x_size * x_scale */
};

/* One TextOut laid out; devices keep one and have it refilled, so nothing is allocated per call. */
struct text_layout {
    std::vector<placed_glyph, unset_allocator<placed_glyph>> glyphs; /* in drawing order */
    std::vector<glyph_run> runs;       /* covering glyphs in order, none empty */
    std::string text;                  /* the clusters' text, UTF-8: what text extraction should give
                                          (a control character, which draws no glyph of its own, is U+FFFD) */
    long width = 0;                    /* dots from x to where the next text would start, extra included */
    bool shaped = false;               /* laid out by HarfBuzz and FriBidi, not from the advances alone */
};

/* Lays out count bytes of text in font with extra dots after every character that
 * takes a column into layout (emptied first). Never fails: a font without faces lays out no glyphs (the
 * width is then the extra spacing alone). */
void lay_out_text(realized_font &font, const char *text, int count, int extra, text_layout &layout);

/* The glyph of a blank (U+0020) in the font's face of this index, 0 when it has
 * none; looked for once a face. */
uint32_t blank_glyph(realized_font &font, uint16_t face);

/* Appends the UTF-8 form of a code point to text. */
void append_utf8(std::string &text, uint32_t code_point);
/* Writes the UTF-8 form of a code point (1 to 4 bytes) at out; returns the end. */
char *utf8_of(char *out, uint32_t code_point);

#endif
