/* ps_fonts.cpp: Type 3 fonts from FreeType outlines. */
#include "platform/printer/ps_fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <string>
#include <vector>

namespace {

/* A Type 42 font's strings hold at most this many bytes of the font file (the
 * interpreters' string limit is 65535, and one byte pads each string). */
constexpr size_t sfnts_string_most = 65534;

uint32_t big_endian(const std::string &file, size_t at, int bytes)
{
    uint32_t value = 0;
    for (int i = 0; i < bytes; i++)
        value = value << 8 | static_cast<unsigned char>(file[at + static_cast<size_t>(i)]);
    return value;
}

/* Where the font file may be cut into sfnts strings: at table boundaries, and
 * inside glyf only between glyphs, as Type 42 asks. Empty when the file is not
 * one that can be cut so (no glyf and loca, or offsets past its end). */
std::vector<size_t> cut_points(const std::string &file)
{
    if (file.size() < 12)
        return {};
    const size_t tables = big_endian(file, 4, 2);
    if (file.size() < 12 + 16 * tables)
        return {};
    std::vector<size_t> cuts = {0, 12 + 16 * tables};
    size_t glyf = 0, glyf_length = 0, loca = 0, loca_length = 0, head = 0;
    for (size_t i = 0; i < tables; i++) {
        const size_t record = 12 + 16 * i;
        const std::string tag = file.substr(record, 4);
        const size_t offset = big_endian(file, record + 8, 4);
        const size_t length = big_endian(file, record + 12, 4);
        if (offset + length > file.size())
            return {};
        cuts.push_back(offset);
        cuts.push_back(offset + length);
        if (tag == "glyf")
            glyf = offset, glyf_length = length;
        else if (tag == "loca")
            loca = offset, loca_length = length;
        else if (tag == "head")
            head = offset;
    }
    if (glyf == 0 || loca == 0 || head == 0)
        return {};
    const bool long_offsets = big_endian(file, head + 50, 2) != 0;
    const size_t entry = long_offsets ? 4 : 2;
    for (size_t at = loca; at + entry <= loca + loca_length; at += entry) {
        const size_t offset = big_endian(file, at, static_cast<int>(entry)) * (long_offsets ? 1 : 2);
        if (offset <= glyf_length)
            cuts.push_back(glyf + offset);
    }
    cuts.push_back(file.size());
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
}

/* Bytes as an ASCII85 string literal, <~ ... ~>, in lines of 64 or so. */
void ascii85(pdf_text &out, const char *bytes, size_t length)
{
    out << "<~";
    size_t column = 0;
    for (size_t at = 0; at < length; at += 4) {
        const size_t present = std::min<size_t>(4, length - at);
        uint32_t value = 0;
        for (size_t i = 0; i < 4; i++)
            value = value << 8 | (i < present ? static_cast<unsigned char>(bytes[at + i]) : 0u);
        if (value == 0 && present == 4) {
            out << 'z';
            column++;
        } else {
            char digits[5];
            for (int i = 4; i >= 0; i--) {
                digits[i] = static_cast<char>('!' + value % 85);
                value /= 85;
            }
            out << std::string_view(digits, present + 1);
            column += present + 1;
        }
        if (column >= 64) {
            out << '\n';
            column = 0;
        }
    }
    out << "~>";
}

/* The face's file as the strings of a Type 42 font's sfnts, each cut where Type 42
 * allows and ending in a pad byte; false when the file cannot be cut so. */
bool write_sfnts(const std::string &file, pdf_text &out)
{
    const std::vector<size_t> cuts = cut_points(file);
    if (cuts.empty())
        return false;
    out << '[';
    size_t start = 0;
    for (size_t k = 1; k < cuts.size(); k++) {
        const bool last = k + 1 == cuts.size();
        if (!last && cuts[k + 1] - start <= sfnts_string_most)
            continue;
        if (cuts[k] - start > sfnts_string_most || (cuts[k] - start) % 2 != 0)
            return false;
        std::string piece = file.substr(start, cuts[k] - start);
        piece.push_back('\0');
        ascii85(out, piece.data(), piece.size());
        out << '\n';
        start = cuts[k];
    }
    out << ']';
    return true;
}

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

void write_encoding(const glyph_code_page &codes, pdf_text &out)
{
    out << "/Encoding[";
    for (size_t code = 0; code < 256; code++) {
        out << (code % 16 == 0 ? "\n" : "");
        if (codes.used[code])
            out << '/' << glyph_name(codes.glyphs[code]);
        else
            out << "/.notdef";
    }
    out << "]def\n";
}

std::string page_font_name(size_t face, size_t page) { return "QSF" + std::to_string(face) + "P" + std::to_string(page); }

/* A code page of a TrueType face as a Type 42 font over the face's sfnts (QSsfnts<face>),
 * whose glyphs have the ids glyph_ids gives them (empty: their own). */
void write_type42_font(const pdf_face &used, size_t face_index, size_t page, const std::vector<uint32_t> &glyph_ids,
                       pdf_text &out)
{
    FT_Face face = static_cast<FT_Face>(used.face->ft_face);
    const glyph_code_page &codes = used.codes.pages[page];
    const double units = face->units_per_EM;
    const std::string name = page_font_name(face_index, page);
    out << "%%BeginResource: font " << name << "\n12 dict begin\n/FontType 42 def/FontMatrix[1 0 0 1 0 0]def"
        << "/PaintType 0 def/FontName/" << name << " def\n/FontBBox[";
    out.fixed(face->bbox.xMin / units, 4) << ' ';
    out.fixed(face->bbox.yMin / units, 4) << ' ';
    out.fixed(face->bbox.xMax / units, 4) << ' ';
    out.fixed(face->bbox.yMax / units, 4) << "]def\n";
    write_encoding(codes, out);
    out << "/CharStrings " << static_cast<long>(codes.used.count() + 1) << " dict dup begin/.notdef 0 def\n";
    for (size_t code = 0; code < 256; code++) {
        if (!codes.used[code])
            continue;
        const uint32_t glyph = codes.glyphs[code];
        const uint32_t id = glyph_ids.empty() ? glyph : glyph < glyph_ids.size() ? glyph_ids[glyph] : 0;
        out << '/' << glyph_name(glyph) << ' ' << static_cast<long>(id) << " def\n";
    }
    out << "end def\n/sfnts QSsfnts" << static_cast<long>(face_index) << " def\nFontName currentdict end definefont pop\n"
        << "%%EndResource\n";
}

void write_base_font(const pdf_face &used, size_t face_index, size_t page, pdf_text &out)
{
    FT_Face face = static_cast<FT_Face>(used.face->ft_face);
    const glyph_code_page &codes = used.codes.pages[page];
    const long margin = used.face->embolden ? face->units_per_EM / 24 : 0;
    const std::string name = page_font_name(face_index, page);
    out << "%%BeginResource: font " << name << "\n12 dict begin\n/FontType 3 def\n/FontMatrix[1 0 0 1 0 0]def\n";
    out << "/FontBBox[" << static_cast<long>(face->bbox.xMin - margin) << ' '
        << static_cast<long>(face->bbox.yMin - margin) << ' ' << static_cast<long>(face->bbox.xMax + margin) << ' '
        << static_cast<long>(face->bbox.yMax + margin) << "]def\n";
    write_encoding(codes, out);
    out << "/CharProcs " << static_cast<long>(codes.used.count() + 1) << " dict def CharProcs begin\n/.notdef{}def\n";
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
    /* TrueType faces go in whole as Type 42 fonts, which printers rasterize as fonts;
     * CFF outlines, emboldened faces and files that cannot be cut into strings as
     * Type 3 fonts of their outlines. */
    std::vector<bool> type42(fonts.faces.size(), false);
    for (size_t i = 0; i < fonts.faces.size(); i++) {
        const pdf_face &used = *fonts.faces[i];
        pdf_subset subset;
        /* A face drawn from its outlines needs no subset. */
        if (!used.face->embolden && !pdf_face_is_cff(used)) {
            subset = pdf_face_subset(used);
            pdf_text sfnts;
            type42[i] = !subset.file.empty() && !subset.cff && write_sfnts(subset.file, sfnts);
            if (type42[i])
                out << "/QSsfnts" << static_cast<long>(i) << ' ' << std::string_view(sfnts.data(), sfnts.size())
                    << " def\n";
        }
        for (size_t page = 0; page < used.codes.pages.size(); page++) {
            if (type42[i])
                write_type42_font(used, i, page, subset.glyph_ids, out);
            else
                write_base_font(used, i, page, out);
        }
    }
    for (size_t i = 0; i < fonts.shown.size(); i++) {
        const pdf_shown_font &shown = fonts.shown[i];
        const pdf_font_resource &resource = *fonts.resources[shown.resource];
        const pdf_face &used = *fonts.faces[resource.face];
        const double units = static_cast<FT_Face>(used.face->ft_face)->units_per_EM;
        const glyph_code_page &codes = used.codes.pages[shown.page];
        const bool whole_font = type42[resource.face];
        /* Dots across (with the stretch) and down per unit of the glyphs' space (an em
         * for Type 42, a font unit for Type 3), y down. */
        const double across = resource.size * resource.stretch / 100 / (whole_font ? 1 : units);
        const double down = resource.size / (whole_font ? 1 : units);
        out << '/' << page_font_name(resource.face, shown.page)
            << " findfont dup length 1 add dict begin{1 index/FID ne{def}{pop pop}ifelse}forall\n";
        /* The advances the glyphs are set with: the resource's whole dots. */
        if (whole_font)
            out << "/Metrics " << static_cast<long>(codes.used.count()) << " dict dup begin";
        else
            out << "/Widths[";
        for (size_t code = 0; code < 256; code++) {
            const uint32_t glyph = codes.glyphs[code];
            const int32_t advance = codes.used[code] && glyph < resource.advances.size() ? resource.advances[glyph] : -1;
            if (whole_font) {
                if (advance < 0)
                    continue;
                out << '/' << glyph_name(glyph) << ' ';
                out.fixed(advance / across, 6) << " def\n";
            } else {
                out << (code % 16 == 0 ? "\n" : " ");
                if (advance < 0)
                    out << '0';
                else
                    out.fixed(advance / across, 3);
            }
        }
        out << (whole_font ? "end def\n" : "]def\n") << "currentdict end/QSS" << static_cast<long>(i)
            << " exch definefont[";
        out.fixed(across, 9) << " 0 0 ";
        out.fixed(-down, 9) << " 0 0]makefont/qf" << static_cast<long>(i) << " exch def\n";
    }
}
