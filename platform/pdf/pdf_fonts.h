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
#include "platform/gdi/text_layout.h"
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
    std::vector<uint32_t> characters;    /* [glyph]: the first code point of the cluster it was first drawn
                                            for; 0 unused, pdf_no_text drawn in a cluster before it */
    std::map<uint32_t, std::string> cluster_texts; /* [glyph]: that cluster's text (UTF-8) when it is
                                                      more than one character */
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

/* The character of a glyph drawn as part of the cluster before it: it extracts as nothing. */
constexpr uint32_t pdf_no_text = 0xFFFFFFFF;

/* Notes the text a glyph of the face was first drawn for (UTF-8, empty when it has none of its own). */
void pdf_face_note_text(pdf_face &face, uint32_t glyph, std::string_view text);

/* Notes that the placed glyph was drawn in the resource, its cluster's text in text. */
inline void pdf_font_use(pdf_font_set &fonts, pdf_font_resource &resource, const placed_glyph &placed,
                         std::string_view text)
{
    if (placed.glyph < resource.advances.size() && resource.advances[placed.glyph] < 0) {
        resource.advances[placed.glyph] = placed.advance;
        resource.used = true;
        pdf_face &face = *fonts.faces[resource.face];
        if (face.characters[placed.glyph] == 0)
            pdf_face_note_text(face, placed.glyph, text.substr(placed.text_at, placed.text_length));
    }
}

/* Writes every resource, its face's descriptor, font file and ToUnicode CMap, and the
 * resource dictionary (object `resources`) that names them /F0, /F1, ... A face whose
 * file cannot be subset (not an OpenType or TrueType file) is described but not
 * embedded, and viewers then show a substitute. */
void pdf_fonts_write(pdf_font_set &fonts, pdf_writer &writer, long resources);

#endif
