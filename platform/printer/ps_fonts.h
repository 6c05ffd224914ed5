/* ps_fonts.h: the faces of a PostScript document, embedded as subsets: Type 42 fonts, or Type 3 fonts of their outlines.
 *
 * The bookkeeping is the PDF document's (pdf_fonts.h: faces, code pages, resources
 * with their whole-dot advances, shown fonts); what is written differs. A TrueType
 * face is subset by harfbuzz (the glyphs used, their ids kept) and embedded once as
 * the sfnts of a Type 42 font per code page, which printers rasterize as the font it
 * is. A face with CFF outlines, or one fontconfig emboldens, is a Type 3 font per
 * code page whose glyph procedures are its outlines in font units as FreeType reads
 * them (emboldened as cairo would). Each shown font copies its page's font with the
 * resource's advances (Metrics, or the Type 3 font's Widths), which the glyphs are
 * set with exactly, scaled to the resource's size and stretch in dots, y down, and
 * is kept as /qf<index> in the document's dictionary. The fonts are written when the
 * document ends, before its pages, once every glyph is known.
 */
#ifndef QS_PLATFORM_PS_FONTS_H
#define QS_PLATFORM_PS_FONTS_H

#include "platform/pdf/pdf_fonts.h"
#include "platform/pdf/pdf_text.h"

/* Appends the font resources of every face's code pages and the shown fonts to out;
 * a glyph FreeType cannot load for a Type 3 font is drawn as nothing (it still advances). */
void ps_fonts_write(const pdf_font_set &fonts, pdf_text &out);

#endif
