/* pdf_fonts.h: the faces a PDF document draws with, embedded as subset CID fonts shown with one-byte codes.
 *
 * A face is embedded once, subset by harfbuzz to the glyphs used: TrueType outlines
 * as FontFile2, numbered anew, the CIDs (the face's own glyph ids) mapped to them by
 * a CIDToGIDMap; CFF-based OpenType as FontFile3 with the glyphs' ids kept (the CIDs
 * are glyph ids). Its glyphs get one-byte codes in pages of 256
 * (glyph_codes.h); each code page has an embedded CMap from its bytes to the glyphs
 * and a ToUnicode CMap from its bytes to the text each glyph was first drawn for,
 * so content strings take one byte a glyph and text extraction gives the text back.
 * A font resource is a face at one size and horizontal scale, a CIDFont whose W
 * array gives every glyph exactly the whole-dot advance of the realized font (the
 * advance of a glyph depends only on its face and that scale), so a line is one
 * string per run and needs no positioning of its own. What the content shows is a
 * Type0 font for one resource and one code page of its face, named /F0, /F1, ...
 * in order of first use. The fonts are written when the document ends, once every
 * glyph is known.
 */
#ifndef QS_PLATFORM_PDF_FONTS_H
#define QS_PLATFORM_PDF_FONTS_H

#include "platform/gdi/font_face.h"
#include "platform/gdi/text_layout.h"
#include "platform/pdf/glyph_codes.h"
#include "platform/pdf/pdf_text.h"
#include "platform/pdf/pdf_writer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

/* One face used by the document. */
struct pdf_face {
    const loaded_face *face = nullptr;
    glyph_table<uint32_t> characters;    /* [glyph]: the first code point of the cluster it was first drawn
                                            for; 0 unused, pdf_no_text drawn in a cluster before it */
    std::map<uint32_t, std::string> cluster_texts; /* [glyph]: that cluster's text (UTF-8) when it is
                                                      more than one character */
    std::vector<bool> in_cluster_texts;  /* [glyph]: it has an entry in cluster_texts */
    std::vector<uint64_t> single_texts;  /* [the glyph's code (glyph_codes::code_of less 1)]: the text it was
                                            first drawn for as pdf_text_key gives it, when that is one to four
                                            bytes (a character, or a short cluster) and the glyph not the
                                            missing one; 0, or past the end, otherwise */
    std::map<std::pair<uint32_t, std::string>, uint32_t> other_codes; /* (glyph, text) -> the code of a
                                                      glyph drawn for another text than its first */
    std::map<uint32_t, std::string> code_texts;  /* [code]: the text of such a code, for its ToUnicode */
    glyph_codes codes;                   /* the one-byte codes of its glyphs */
    uint32_t glyph_count = 0;            /* glyphs in the face */
    long descriptor = 0;                 /* object numbers, reserved when the fonts are written */
    long glyph_map = 0;                  /* the CIDToGIDMap stream of a renumbered TrueType subset; 0 none */
    std::vector<long> encodings;         /* [code page]: its CMap stream */
    std::vector<long> to_unicode;        /* [code page]: its ToUnicode stream */
};

/* One font resource: a face at one size and stretch. */
struct pdf_font_resource {
    size_t face = 0;                     /* index into pdf_font_set::faces */
    double size = 1;                     /* the size it is shown at (Tf), dots */
    double stretch = 100;                /* horizontal scaling (Tz), percent */
    long cid_font = 0;                   /* the CIDFont's object number, reserved when written */
    std::vector<int32_t> advances;       /* [the glyph's code in its face (glyph_codes::code_of less 1)]:
                                            dots; -1, or past the end, not drawn in this resource */
    std::vector<long> shown;             /* [code page]: index into pdf_font_set::shown; -1 none yet */
};

/* A font the content selects: one resource's glyphs of one code page. */
struct pdf_shown_font {
    size_t resource = 0;                 /* index into pdf_font_set::resources */
    size_t page = 0;                     /* code page of the resource's face */
    long object = 0;                     /* the Type0 font's object number, reserved when written */
};

/* The fonts of one document. */
struct pdf_font_set {
    std::vector<std::unique_ptr<pdf_face>> faces;
    std::vector<std::unique_ptr<pdf_font_resource>> resources;
    std::vector<pdf_shown_font> shown;   /* named /F<index> */
    std::map<std::pair<std::string, int>, size_t> face_index; /* by file and index: an emboldened face
                                                                 is the same font file, drawn stroked */
    std::map<std::tuple<const loaded_face *, long, long>, size_t> resource_index; /* face, size and
                                                                                     stretch in 1/10000 */
};

/* The advance of a glyph of the resource's face drawn in the resource, dots; -1 when
 * it is not drawn there (or is no glyph of the face). */
inline int32_t pdf_resource_advance(const pdf_font_set &fonts, const pdf_font_resource &resource, uint32_t glyph)
{
    const glyph_table<uint32_t> &code_of = fonts.faces[resource.face]->codes.code_of;
    /* A glyph without a code has none less 1 = UINT32_MAX, past every resource's end. */
    const uint32_t slot = glyph < code_of.size() ? code_of[glyph] - 1 : UINT32_MAX;
    return slot < resource.advances.size() ? resource.advances[slot] : -1;
}

/* The resource for face at this size and stretch (as written), made on first use; returns its index. */
size_t pdf_font_resource_for(pdf_font_set &fonts, const loaded_face *face, double size, double stretch);

/* The shown font of a resource's code page, made now (the slow path of pdf_shown_font_for). */
size_t pdf_make_shown_font(pdf_font_set &fonts, size_t resource, size_t page);

/* The index of the shown font of a resource's code page, made on first use. */
inline size_t pdf_shown_font_for(pdf_font_set &fonts, size_t resource, size_t page)
{
    const std::vector<long> &shown = fonts.resources[resource]->shown;
    if (page < shown.size() && shown[page] >= 0)
        return static_cast<size_t>(shown[page]);
    return pdf_make_shown_font(fonts, resource, page);
}

/* The character of a glyph drawn as part of the cluster before it: it extracts as nothing. */
constexpr uint32_t pdf_no_text = 0xFFFFFFFF;

/* The first drawing of a glyph in a resource (the slow path of pdf_font_use). */
uint32_t pdf_font_first_use(pdf_font_set &fonts, pdf_font_resource &resource, const placed_glyph &placed,
                            std::string_view text);

/* Notes that the placed glyph was drawn in the resource, its cluster's text in text;
 * returns its code as code page * 256 + byte. */
inline uint32_t pdf_font_use(pdf_font_set &fonts, pdf_font_resource &resource, const placed_glyph &placed,
                             std::string_view text)
{
    const glyph_table<uint32_t> &code_of = fonts.faces[resource.face]->codes.code_of;
    if (placed.glyph < code_of.size()) {
        const uint32_t slot = code_of[placed.glyph] - 1;
        if (slot < resource.advances.size() && resource.advances[slot] >= 0)
            return slot;
    }
    return pdf_font_first_use(fonts, resource, placed, text);
}

/* The cluster of length bytes at `at` of text as one number: its length and its
 * bytes when it is one to four bytes long (one character at most), else UINT64_MAX. */
inline uint64_t pdf_text_key(std::string_view text, uint32_t at, uint32_t length)
{
    if (length == 0 || length > 4)
        return UINT64_MAX;
    uint64_t key = length;
    for (uint32_t i = 0; i < length; i++)
        key = key << 8 | static_cast<unsigned char>(text[at + i]);
    return key;
}

/* pdf_font_use_shaped for a glyph not yet known to be drawn for this text (its slow path). */
uint32_t pdf_font_use_other_text(pdf_font_set &fonts, pdf_font_resource &resource, const placed_glyph &placed,
                                 std::string_view text);

/* pdf_font_use for shaped text: a glyph drawn for another text than the one it
 * was first drawn for (a composed letter, a base with other marks, the missing
 * glyph for another character) gets a code of its own for that text, showing the
 * same glyph, so that each extracts as written. Returns the code as pdf_font_use does. */
inline uint32_t pdf_font_use_shaped(pdf_font_set &fonts, pdf_font_resource &resource, const placed_glyph &placed,
                                    std::string_view text)
{
    /* Most glyphs are drawn again for the text they were first drawn for, a character
     * or a short cluster: the same bytes (the missing glyph has none kept, so it always
     * takes the slow path). */
    const uint32_t glyph = placed.glyph;
    const pdf_face &face = *fonts.faces[resource.face];
    if (glyph < face.codes.code_of.size()) {
        const uint32_t slot = face.codes.code_of[glyph] - 1;
        if (slot < resource.advances.size() && resource.advances[slot] >= 0 && slot < face.single_texts.size() &&
            face.single_texts[slot] == pdf_text_key(text, placed.text_at, placed.text_length))
            return slot;
    }
    return pdf_font_use_other_text(fonts, resource, placed, text);
}

/* A face cut down to the glyphs drawn. */
struct pdf_subset {
    std::string file;                    /* the OpenType file; empty when the face cannot be subset */
    bool cff = false;                    /* CFF outlines, else TrueType's */
    std::vector<uint32_t> glyph_ids;     /* [glyph of the face]: its id in file, for the glyphs drawn
                                            (0 for the others); empty when every glyph keeps its id */
};

/* The face cut down to the glyphs drawn, as an OpenType file; its file is empty when
 * the face cannot be subset. */
pdf_subset pdf_face_subset(const pdf_face &used);

/* Whether the face has CFF outlines, as its file says (nothing is subset). */
bool pdf_face_is_cff(const pdf_face &used);

/* Writes every face's descriptor, font file and code pages, every resource used, every
 * shown font, and the resource dictionary (object `resources`) that names the shown
 * fonts. A face whose file cannot be subset (not an OpenType or TrueType file) is
 * described but not embedded, and viewers then show a substitute. */
void pdf_fonts_write(pdf_font_set &fonts, pdf_writer &writer, long resources);

#endif
