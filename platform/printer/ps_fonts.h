/* ps_fonts.h: the faces of a PostScript document, embedded as Type 3 fonts of their outlines.
 *
 * The bookkeeping is the PDF document's (pdf_fonts.h: faces, code pages, resources
 * with their whole-dot advances, shown fonts); what is written differs. Each code
 * page of a face is a Type 3 font whose glyph procedures are the face's outlines in
 * font units as FreeType reads them (TrueType and CFF outlines alike, emboldened as
 * fontconfig asks), for the glyphs used only. Each shown font copies it with the
 * resource's advances, which the glyphs are set with exactly, scaled to the
 * resource's size and stretch in dots, y down, and is kept as /qf<index> in the
 * document's dictionary. The fonts are written when the document ends, before its
 * pages, once every glyph is known.
 */
#ifndef QS_PLATFORM_PS_FONTS_H
#define QS_PLATFORM_PS_FONTS_H

#include "platform/pdf/pdf_fonts.h"
#include "platform/pdf/pdf_text.h"

/* Appends the font resources of every face's code pages and the shown fonts to out;
 * a glyph FreeType cannot load is drawn as nothing (it still advances). */
void ps_fonts_write(const pdf_font_set &fonts, pdf_text &out);

#endif
