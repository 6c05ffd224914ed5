/* pdf_fonts.h: the faces a PDF document draws with, embedded as subset CID fonts.
 *
 * Glyphs are shown by their glyph ids (Type0 fonts, Identity-H, CIDToGIDMap
 * Identity), so a face is embedded once, subset by harfbuzz to the glyphs used with
 * their ids kept: TrueType outlines as FontFile2, CFF-based OpenType as FontFile3.
 * A font resource is a face at one horizontal scale: its W array gives every glyph
 * exactly the whole-dot advance of the realized font (the advance of a glyph
 * depends only on its face and that scale), so a line is one string per run of
 * one face and needs no positioning of its own. Each face's ToUnicode CMap maps a
 * glyph to the character it was first drawn for, so text extraction gives the text
 * back. The fonts are written when the document ends, once every glyph is known.
 */
#ifndef QS_PLATFORM_PDF_FONTS_H
#define QS_PLATFORM_PDF_FONTS_H

#include "platform/gdi/font_face.h"
#include "platform/pdf/pdf_writer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

/* One face used by the document. */
struct pdf_face {
    const loaded_face *face = nullptr;
    std::vector<uint32_t> characters;    /* [glyph]: the code point it was first drawn for; 0 unused */
    uint32_t glyph_count = 0;            /* glyphs in the face */
    long descriptor = 0;                 /* object numbers, reserved when the fonts are written */
    long to_unicode = 0;
};

/* One font resource: a face at one size and stretch. */
struct pdf_font_resource {
    size_t face = 0;                     /* index into pdf_font_set::faces */
    double size = 1;                     /* the size it is shown at (Tf), dots */
    double stretch = 100;                /* horizontal scaling (Tz), percent */
    long object = 0;                     /* the Type0 font's object number */
    std::vector<int32_t> advances;       /* [glyph]: dots; -1 not used */
    bool used = false;                   /* any glyph drawn */
};

/* The fonts of one document. */
struct pdf_font_set {
    std::vector<std::unique_ptr<pdf_face>> faces;
    std::vector<std::unique_ptr<pdf_font_resource>> resources;
    std::map<std::pair<std::string, int>, size_t> face_index; /* by file and index: an emboldened face
                                                                 is the same font file, drawn stroked */
    std::map<std::tuple<const loaded_face *, long, long>, size_t> resource_index; /* face, size and
                                                                                     stretch in 1/10000 */
};

/* The resource for face at this size and stretch (as written), made on first use
 * with its object number reserved from writer; returns its index. */
size_t pdf_font_resource_for(pdf_font_set &fonts, pdf_writer &writer, const loaded_face *face, double size,
                             double stretch);

/* Notes that glyph was drawn in the resource for code_point with this advance. */
inline void pdf_font_use(pdf_font_set &fonts, pdf_font_resource &resource, uint32_t glyph, int advance,
                         uint32_t code_point)
{
    if (glyph < resource.advances.size() && resource.advances[glyph] < 0) {
        resource.advances[glyph] = advance;
        resource.used = true;
        uint32_t &character = fonts.faces[resource.face]->characters[glyph];
        if (character == 0)
            character = code_point;
    }
}

/* Writes every resource, its face's descriptor, font file and ToUnicode CMap, and the
 * resource dictionary (object `resources`) that names them /F0, /F1, ... A face whose
 * file cannot be subset (not an OpenType or TrueType file) is described but not
 * embedded, and viewers then show a substitute. */
void pdf_fonts_write(pdf_font_set &fonts, pdf_writer &writer, long resources);

#endif
