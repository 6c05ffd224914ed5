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
 *
 * A code page's own bytes are the PDF's: a face's glyphs for other characters than
 * Latin-1 ones get bytes from 0x80 up, which a file kept to 7-bit ASCII (as DSC
 * readers and spoolers expect) writes in hex or octal. So a code page also has
 * further encodings, made as the pages are written, that give those glyphs the
 * printable ASCII bytes its own text does not use: a string of such glyphs is then
 * a literal string of one character a glyph. Each shown font with an encoding it is
 * shown in is a font of its own (ps_encoded_font_name), the shown font with that encoding.
 */
#ifndef QS_PLATFORM_PS_FONTS_H
#define QS_PLATFORM_PS_FONTS_H

#include "platform/pdf/pdf_fonts.h"
#include "platform/pdf/pdf_text.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

/* A further encoding of a face's code page: some of the page's codes at other bytes. */
struct ps_encoding {
    std::array<int16_t, 256> code_at;    /* [byte]: the page code it shows; -1 the code of that byte itself */
    std::array<uint8_t, 256> byte_of;    /* [page code]: the byte it has been given here, else the code itself */
};

/* The further encodings of one code page of a face, as the pages have needed them. */
struct ps_page_encodings {
    std::vector<ps_encoding> encodings;
    std::array<uint16_t, 256> placed{};  /* [page code]: 1 + encoding * 256 + its byte there; 0 none */
    size_t next_slot = 0;                /* the position in the order of bytes given out (ps_encoding_place)
                                            that the last encoding gives next */
    bool full = false;                   /* no byte is left to give: codes not placed stay unplaced */
    std::array<uint32_t, 256> cheapest{}; /* [page code]: ps_cheapest_fonts' answer; 0 not worked out
                                             since the last encoding was made */
};

/* What recoding the strings of one shown font needs at hand. */
struct ps_shown_recoding {
    ps_page_encodings *page = nullptr;   /* the further encodings of its code page; null not looked up yet */
    const pdf_face *face = nullptr;      /* its face */
    size_t page_index = 0;               /* its code page */
    std::array<long, 4> fonts{-1, -1, -1, -1}; /* [encoding]: the number of the font showing it in the
                                                  first encodings (ps_encoded_font); -1 not made */
    size_t last_encoding = 0;            /* the further encoding its last recoded string was written in */
};

/* The further encodings of a document's code pages and the fonts that show them. */
struct ps_font_encodings {
    std::vector<std::vector<std::unique_ptr<ps_page_encodings>>> pages; /* [face][code page]; null none yet */
    std::vector<ps_shown_recoding> by_shown;           /* [shown font] */
    std::vector<std::vector<long>> fonts_of;           /* [shown font][encoding]: the number of its font
                                                          (ps_encoded_font_name); -1 not made */
    std::vector<std::pair<size_t, size_t>> fonts;      /* [number]: the shown font and the encoding of that font */
};

/* The further encodings of the face's code page, made (none yet) on first use; they
 * stay where they are for the document. */
ps_page_encodings &ps_encodings_of(ps_font_encodings &all, size_t face, size_t page);

/* ps_recoding_of's answer looked up now (its slow path). */
ps_shown_recoding &ps_look_up_recoding(ps_font_encodings &all, const pdf_font_set &fonts, size_t shown);

/* What recoding the shown font's strings needs, looked up on first use. */
inline ps_shown_recoding &ps_recoding_of(ps_font_encodings &all, const pdf_font_set &fonts, size_t shown)
{
    if (shown < all.by_shown.size() && all.by_shown[shown].page)
        return all.by_shown[shown];
    return ps_look_up_recoding(all, fonts, shown);
}

/* Gives a code of the code page (page_index, its codes) a printable byte of its own
 * in the last encoding, or in a new one when that has none left; returns the code's
 * `placed` entry. On the first page, the bytes of codes in use there (the text's own
 * ASCII) and of blanks, digits and common punctuation are never given: an encoding
 * shows them as the page does. */
uint16_t ps_encoding_place(ps_page_encodings &page, const glyph_code_page &codes, size_t page_index, unsigned code);

/* ps_cheapest_fonts' answer worked out now (its slow path), a printable byte given
 * to the code first where it has none and could have one. */
uint32_t ps_work_out_cheapest(ps_page_encodings &page, const pdf_face &face, size_t page_index, unsigned code);

/* The fonts that show a code of the code page (page_index) of face, drawn on a page,
 * in the fewest bytes of a literal string: bit 0 the page's own encoding, bit 1 + e
 * its further encoding e (the first 27 of them); bits 28 up the bytes it takes there
 * (1 to 4). A code once drawn keeps its byte in every encoding that shows it, so
 * the answer holds until the page has another encoding. */
inline uint32_t ps_cheapest_fonts(ps_page_encodings &page, const pdf_face &face, size_t page_index, unsigned code)
{
    if (page.cheapest[code] != 0)
        return page.cheapest[code];
    return ps_work_out_cheapest(page, face, page_index, code);
}

/* Writes the name of the font of number ps_encoded_font gave: the first ones, which
 * text of other scripts names at nearly every word, a single letter the prolog does
 * not use, the others q<number>. */
void ps_encoded_font_name(pdf_text &out, long number);

/* The name of ps_encoded_font_name written at out (room for 24 bytes); returns its length. */
inline size_t ps_encoded_font_name(char *out, long number)
{
    /* Not m d n l s c w j D F R L f S, the prolog's procedures (postscript_device.cpp). */
    static constexpr std::string_view letters = "ABCEGHIJKMNOPQTUVWXYZabeghikopqrtuvxyz";
    if (number >= 0 && number < static_cast<long>(letters.size())) {
        out[0] = letters[static_cast<size_t>(number)];
        return 1;
    }
    size_t length = 0;
    char digits[20];
    for (unsigned long rest = static_cast<unsigned long>(number); length == 0 || rest > 0; rest /= 10)
        digits[length++] = static_cast<char>('0' + rest % 10);
    out[0] = 'q';
    for (size_t k = 0; k < length; k++)
        out[1 + k] = digits[length - 1 - k];
    return 1 + length;
}

/* The number of the font showing the shown font in its page's encoding, made on first use. */
long ps_encoded_font(ps_font_encodings &all, size_t shown, size_t encoding);

/* Appends the font resources of every face's code pages, the shown fonts and the
 * fonts of their further encodings to out; a glyph FreeType cannot load for a Type 3
 * font is drawn as nothing (it still advances). */
void ps_fonts_write(const pdf_font_set &fonts, const ps_font_encodings &encodings, pdf_text &out);

#endif
