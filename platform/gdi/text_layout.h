/* text_layout.h: the bytes of one TextOut turned into placed glyphs (private).
 *
 * Every device that draws text (the PDF writer, the PostScript writer, the cairo
 * screen) asks here where each glyph goes and which text it stands for, so that
 * they all draw the same glyphs. A character takes its cell of the advance table
 * (font_face.h: whole dots, 0, 1 or 2 columns), so what GetTextExtent measures
 * is what is drawn. Text that needs no shaping (no marks, no right-to-left or
 * joining script: nearly every line) is one glyph per character from the face's
 * character map, placed at the running sum of the advances. Other text is
 * shaped with HarfBuzz, ligatures, contextual alternates and kerning off (a
 * grid has one cell per column; required ligatures such as Arabic lam-alef
 * stay), and reordered for display by the Unicode bidirectional algorithm
 * (FriBidi), the base direction coming from the line's first strong character.
 * Each cluster (a base with its marks, or a required ligature) keeps exactly the
 * cells of its characters: a wider cluster is narrowed to them, a narrower one
 * starts at their left (centring it would leave gaps between glyphs that
 * readers of the PDF take for blanks), and a cluster of a joining script is
 * stretched to fill them so that its letters still join.
 *
 * Text for extraction is kept in logical order: each cluster names its
 * characters (UTF-8, controls as U+FFFD). Readers of PDF that rebuild right-to-
 * left text from glyph positions reverse the characters of a glyph too, so the
 * text of a right-to-left cluster of several characters is given in display
 * order; extracted, it reads as written.
 */
#ifndef QS_PLATFORM_GDI_TEXT_LAYOUT_H
#define QS_PLATFORM_GDI_TEXT_LAYOUT_H

#include "platform/gdi/font_face.h"

#include <cstdint>
#include <string>
#include <vector>

/* One glyph where it is drawn. */
struct laid_glyph {
    uint32_t glyph = 0;         /* glyph id in its run's face */
    double x = 0;               /* dots from the TextOut's x to the glyph's origin */
    double y = 0;               /* dots from the baseline down to the glyph's origin (raised marks: negative) */
    uint32_t text = 0;          /* the glyph's own text: its offset into text_layout::text */
    uint32_t text_length = 0;   /* in bytes; 0 when the glyph shows no character of its own */
};

/* The glyphs that show one or more characters together. */
struct laid_cluster {
    uint32_t first_glyph = 0;   /* into text_layout::glyphs */
    uint32_t glyph_count = 0;
    long x = 0;                 /* dots from the TextOut's x to the left of its cells */
    long width = 0;             /* dots: its cells, the advances of its characters */
    uint32_t text = 0;          /* the characters: offset into text_layout::text */
    uint32_t text_length = 0;   /* in bytes */
    bool one_to_one = true;     /* each glyph shows one character: its own text says all; otherwise
                                   the cluster's text belongs to the glyphs together (ActualText) */
};

/* Glyphs of one face drawn at one horizontal scale, in display order. */
struct laid_run {
    uint16_t face = 0;          /* index into realized_font::faces */
    double x_scale = 1;         /* horizontal scale on top of the font's own (a cluster fitted to its cells) */
    bool right_to_left = false; /* its clusters run right to left in the text as written */
    uint32_t first_glyph = 0;   /* into text_layout::glyphs */
    uint32_t glyph_count = 0;
    uint32_t first_cluster = 0; /* into text_layout::clusters */
    uint32_t cluster_count = 0;
};

/* One TextOut laid out. The vectors keep their storage from call to call. */
struct text_layout {
    std::vector<laid_glyph> glyphs;     /* in display order, left to right */
    std::vector<laid_cluster> clusters; /* in display order */
    std::vector<laid_run> runs;         /* in display order */
    std::string text;                   /* the characters as written, UTF-8; each cluster's is a piece of it */
    long width = 0;                     /* dots: the sum of the advances, what text_width measures */
    bool simple = true;                 /* left to right, one glyph a character at the running sum of the
                                           advances, every scale 1: the advance table alone places it */
};

/* Lays out count bytes of text in the font, extra dots after every character
 * that takes a column; fills layout (emptied first). A font without faces gives
 * no glyphs but still its width. */
void lay_out_text(realized_font &font, const char *text, int count, int extra, text_layout &layout);

#endif
