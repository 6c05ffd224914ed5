/* text_shaping.h: the layout of text that needs shaping (private to gdi).
 *
 * lay_out_text (text_layout.h) hands a TextOut over here when one of its
 * characters is not plain (font_face.h): a combining mark, a joiner, or a
 * right-to-left, joining or otherwise shaped script. The header of text_layout.h
 * says what the layout then holds.
 */
#ifndef QS_PLATFORM_TEXT_SHAPING_H
#define QS_PLATFORM_TEXT_SHAPING_H

#include "platform/gdi/text_layout.h"

/* Lays out count bytes of text in font, shaped and in display order, with extra
 * dots after every character that takes a column, into layout (emptied first).
 * Never fails: a face HarfBuzz cannot read draws each character's own glyph. */
void shape_text(realized_font &font, const char *text, int count, int extra, text_layout &layout);

/* Empties the store of words shaped and fitted before, giving back its memory;
 * what is laid out after is laid out the same. */
void forget_shaped_words();

#endif
