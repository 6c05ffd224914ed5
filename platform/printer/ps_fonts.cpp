/* ps_fonts.cpp: Type 3 fonts from FreeType outlines. */
#include "platform/printer/ps_fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <string>

namespace {

/* The outline being written as a glyph procedure, and the current point (for
 * turning TrueType's quadratic curves into PostScript's cubic ones). */
struct outline_out {
    pdf_text *out;
    double x = 0;
    double y = 0;
};

void point(outline_out &to, double x, double y)
{
    to.out->fixed(x, 1) << ' ';
    to.out->fixed(y, 1) << ' ';
}

/* Ends a step of the outline at `to` with the operator. */
int step_to(outline_out &o, const FT_Vector *to, const char *op)
{
    point(o, to->x, to->y);
    *o.out << op;
    o.x = to->x;
    o.y = to->y;
    return 0;
}

int move_to(const FT_Vector *to, void *user) { return step_to(*static_cast<outline_out *>(user), to, "m "); }

int line_to(const FT_Vector *to, void *user) { return step_to(*static_cast<outline_out *>(user), to, "l "); }

int cubic_to(const FT_Vector *first, const FT_Vector *second, const FT_Vector *to, void *user)
{
    auto &o = *static_cast<outline_out *>(user);
    point(o, first->x, first->y);
    point(o, second->x, second->y);
    return step_to(o, to, "c ");
}

int conic_to(const FT_Vector *control, const FT_Vector *to, void *user)
{
    auto &o = *static_cast<outline_out *>(user);
    /* The cubic with the same curve: its controls two thirds of the way to the quadratic's. */
    const double x1 = o.x + 2.0 / 3.0 * (control->x - o.x);
    const double y1 = o.y + 2.0 / 3.0 * (control->y - o.y);
    const double x2 = to->x + 2.0 / 3.0 * (control->x - to->x);
    const double y2 = to->y + 2.0 / 3.0 * (control->y - to->y);
    point(o, x1, y1);
    point(o, x2, y2);
    return step_to(o, to, "c ");
}

/* The procedure drawing one glyph, in font units. */
void write_glyph(FT_Face face, uint32_t glyph, bool embolden, pdf_text &out)
{
    out << '{';
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
        face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Outline *outline = &face->glyph->outline;
        /* The strength cairo gives fontconfig's emboldening: 1/24 em. */
        if (embolden)
            FT_Outline_Embolden(outline, face->units_per_EM / 24);
        static const FT_Outline_Funcs steps = {move_to, line_to, conic_to, cubic_to, 0, 0};
        outline_out to{&out};
        FT_Outline_Decompose(outline, &steps, &to);
    }
    out << "}";
}

std::string glyph_name(uint32_t glyph) { return "g" + std::to_string(glyph); }

void write_base_font(const pdf_face &used, size_t face_index, size_t page, pdf_text &out)
{
    FT_Face face = static_cast<FT_Face>(used.face->ft_face);
    const glyph_code_page &codes = used.codes.pages[page];
    const long margin = used.face->embolden ? face->units_per_EM / 24 : 0;
    const std::string name = "QSF" + std::to_string(face_index) + "P" + std::to_string(page);
    out << "%%BeginResource: font " << name << "\n12 dict begin\n/FontType 3 def\n/FontMatrix[1 0 0 1 0 0]def\n";
    out << "/FontBBox[" << static_cast<long>(face->bbox.xMin - margin) << ' '
        << static_cast<long>(face->bbox.yMin - margin) << ' ' << static_cast<long>(face->bbox.xMax + margin) << ' '
        << static_cast<long>(face->bbox.yMax + margin) << "]def\n/Encoding[";
    for (size_t code = 0; code < 256; code++) {
        out << (code % 16 == 0 ? "\n" : "");
        if (codes.used[code])
            out << '/' << glyph_name(codes.glyphs[code]);
        else
            out << "/.notdef";
    }
    out << "]def\n/CharProcs " << static_cast<long>(codes.used.count() + 1) << " dict def CharProcs begin\n/.notdef{}def\n";
    for (size_t code = 0; code < 256; code++) {
        if (!codes.used[code])
            continue;
        out << '/' << glyph_name(codes.glyphs[code]);
        write_glyph(face, codes.glyphs[code], used.face->embolden, out);
        out << "def\n";
    }
    /* The glyphs' own advances are the shown fonts' Widths, in font units. */
    out << "end\n/m/moveto load def/l/lineto load def/c/curveto load def\n/Widths 256 array def\n"
           "/BuildChar{exch begin Widths 1 index get 0 FontBBox aload pop setcachedevice\n"
           "Encoding exch get CharProcs exch get exec fill end}bind def\n"
           "currentdict end\n/"
        << name << " exch definefont pop\n%%EndResource\n";
}

} // namespace

void ps_fonts_write(const pdf_font_set &fonts, pdf_text &out)
{
    for (size_t i = 0; i < fonts.faces.size(); i++)
        for (size_t page = 0; page < fonts.faces[i]->codes.pages.size(); page++)
            write_base_font(*fonts.faces[i], i, page, out);
    for (size_t i = 0; i < fonts.shown.size(); i++) {
        const pdf_shown_font &shown = fonts.shown[i];
        const pdf_font_resource &resource = *fonts.resources[shown.resource];
        const pdf_face &used = *fonts.faces[resource.face];
        const double units = static_cast<FT_Face>(used.face->ft_face)->units_per_EM;
        const glyph_code_page &codes = used.codes.pages[shown.page];
        /* Font units to dots: the size across (with the stretch) and down, y down. */
        const double across = resource.size * resource.stretch / 100 / units;
        const double down = resource.size / units;
        out << "/QSF" << static_cast<long>(resource.face) << 'P' << static_cast<long>(shown.page)
            << " findfont dup length dict begin{1 index/FID ne{def}{pop pop}ifelse}forall\n/Widths[";
        for (size_t code = 0; code < 256; code++) {
            out << (code % 16 == 0 ? "\n" : " ");
            const uint32_t glyph = codes.glyphs[code];
            const int32_t advance = codes.used[code] && glyph < resource.advances.size() ? resource.advances[glyph] : -1;
            if (advance < 0)
                out << '0';
            else
                out.fixed(advance / across, 3);
        }
        out << "]def currentdict end/QSS" << static_cast<long>(i) << " exch definefont[";
        out.fixed(across, 9) << " 0 0 ";
        out.fixed(-down, 9) << " 0 0]makefont/qf" << static_cast<long>(i) << " exch def\n";
    }
}
