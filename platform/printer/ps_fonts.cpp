/* ps_fonts.cpp: Type 42 and Type 3 fonts of the faces used, and the further encodings of their code pages. */
#include "platform/printer/ps_fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <string>
#include <string_view>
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

/* The bytes an encoding gives out, in turn. On a face's first page the text's own
 * ASCII keeps its bytes: blanks, digits and common punctuation are never given, and
 * the others from the least used in text on. Other pages have no text of their own. */
constexpr std::string_view first_page_slots = "#$%&*+/<=>@[]^_`{|}~"
                                              "QZXJKVWYUBGHFPMDCLNOTRSAIEqzxjkvwybgfpmuhdclnrotsaie";
constexpr std::string_view other_page_slots = " !\"#$%&'*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[]^_`"
                                              "abcdefghijklmnopqrstuvwxyz{|}~";

/* The font matrix of a shown font: dots across (with the stretch) and down per unit
 * of the glyphs' space (an em for Type 42, a font unit for Type 3), y down. */
void write_scaling(const pdf_font_resource &resource, double units, bool whole_font, pdf_text &out)
{
    const double across = resource.size * resource.stretch / 100 / (whole_font ? 1 : units);
    const double down = resource.size / (whole_font ? 1 : units);
    out << '[';
    out.fixed(across, 9) << " 0 0 ";
    out.fixed(-down, 9) << " 0 0]makefont";
}

/* The bytes an encoding gives glyphs of their own: the first and one past the last. */
std::pair<size_t, size_t> given_bytes(const ps_encoding &bytes)
{
    size_t first = 256, end = 0;
    for (size_t byte = 0; byte < 256; byte++)
        if (bytes.code_at[byte] >= 0) {
            first = std::min(first, byte);
            end = byte + 1;
        }
    return {std::min(first, end), end};
}

/* The page code an encoding shows at byte. */
size_t code_at(const ps_encoding &bytes, size_t byte)
{
    return bytes.code_at[byte] >= 0 ? static_cast<size_t>(bytes.code_at[byte]) : byte;
}

std::string encoding_name(size_t face, size_t page, size_t encoding)
{
    return "QSE" + std::to_string(face) + "P" + std::to_string(page) + "E" + std::to_string(encoding);
}

/* A further encoding of a face's code page as an array named by encoding_name: the
 * page font's own with the bytes it gives replaced. */
void write_encoding_array(const pdf_face &used, size_t face, size_t page, size_t encoding, const ps_encoding &bytes,
                          pdf_text &out)
{
    const glyph_code_page &codes = used.codes.pages[page];
    const auto [first, end] = given_bytes(bytes);
    out << '/' << encoding_name(face, page, encoding) << '/' << page_font_name(face, page)
        << " findfont/Encoding get 256 array copy dup " << static_cast<long>(first) << '[';
    for (size_t byte = first; byte < end; byte++) {
        const size_t code = code_at(bytes, byte);
        if (codes.used[code])
            out << '/' << glyph_name(codes.glyphs[code]);
        else
            out << "/.notdef";
    }
    out << "]putinterval def\n";
}

/* The shown font of encoded font number `number` in its page's further encoding: a copy of the shown
 * font with that encoding (and, for Type 3, the widths of the bytes it gives). */
void write_encoded_font(const pdf_font_set &fonts, const ps_font_encodings &encodings, size_t number, bool whole_font,
                        pdf_text &out)
{
    const auto [shown_index, encoding] = encodings.fonts[number];
    const pdf_shown_font &shown = fonts.shown[shown_index];
    const pdf_font_resource &resource = *fonts.resources[shown.resource];
    const pdf_face &used = *fonts.faces[resource.face];
    const glyph_code_page &codes = used.codes.pages[shown.page];
    const ps_encoding &bytes = encodings.pages[resource.face][shown.page]->encodings[encoding];
    const double units = static_cast<FT_Face>(used.face->ft_face)->units_per_EM;
    out << "/QSS" << static_cast<long>(shown_index)
        << " findfont dup length dict begin{1 index/FID ne{def}{pop pop}ifelse}forall/Encoding "
        << encoding_name(resource.face, shown.page, encoding) << " def\n";
    if (!whole_font) {
        const double across = resource.size * resource.stretch / 100 / units;
        const auto [first, end] = given_bytes(bytes);
        out << "/Widths Widths 256 array copy dup " << static_cast<long>(first) << '[';
        for (size_t byte = first; byte < end; byte++) {
            const size_t code = code_at(bytes, byte);
            const uint32_t glyph = codes.glyphs[code];
            const int32_t advance = codes.used[code] ? pdf_resource_advance(fonts, resource, glyph) : -1;
            out << (byte == first ? "" : " ");
            if (advance < 0)
                out << '0';
            else
                out.fixed(advance / across, 3);
        }
        out << "]putinterval def\n";
    }
    out << "currentdict end/QSS" << static_cast<long>(shown_index) << 'E' << static_cast<long>(encoding)
        << " exch definefont";
    write_scaling(resource, units, whole_font, out);
    out << '/';
    ps_encoded_font_name(out, static_cast<long>(number));
    out << " exch def\n";
}

} // namespace

ps_page_encodings &ps_encodings_of(ps_font_encodings &all, size_t face, size_t page)
{
    if (face >= all.pages.size())
        all.pages.resize(face + 1);
    if (page >= all.pages[face].size())
        all.pages[face].resize(page + 1);
    if (!all.pages[face][page])
        all.pages[face][page] = std::make_unique<ps_page_encodings>();
    return *all.pages[face][page];
}

ps_shown_recoding &ps_look_up_recoding(ps_font_encodings &all, const pdf_font_set &fonts, size_t shown)
{
    if (shown >= all.by_shown.size())
        all.by_shown.resize(shown + 1);
    ps_shown_recoding &recoding = all.by_shown[shown];
    const pdf_shown_font &font = fonts.shown[shown];
    const size_t face = fonts.resources[font.resource]->face;
    recoding.face = fonts.faces[face].get();
    recoding.page_index = font.page;
    recoding.page = &ps_encodings_of(all, face, font.page);
    return recoding;
}

uint16_t ps_encoding_place(ps_page_encodings &page, const glyph_code_page &codes, size_t page_index, unsigned code)
{
    if (page.placed[code] != 0 || page.full)
        return page.placed[code];
    const std::string_view slots = page_index == 0 ? first_page_slots : other_page_slots;
    for (bool made = false;;) {
        if (page.encodings.empty() || page.next_slot >= slots.size()) {
            /* A new encoding that gave nothing: no byte is left to give on this page. */
            if (made) {
                page.encodings.pop_back();
                page.full = true;
                return 0;
            }
            made = true;
            page.encodings.emplace_back();
            /* The codes known may be shown cheapest in the new one too. */
            page.cheapest.fill(0);
            page.encodings.back().code_at.fill(-1);
            for (size_t at = 0; at < 256; at++)
                page.encodings.back().byte_of[at] = static_cast<uint8_t>(at);
            page.next_slot = 0;
        }
        ps_encoding &last = page.encodings.back();
        while (page.next_slot < slots.size()) {
            const auto byte = static_cast<unsigned char>(slots[page.next_slot++]);
            if (page_index == 0 && codes.used[byte])
                continue;
            last.code_at[byte] = static_cast<int16_t>(code);
            last.byte_of[code] = byte;
            page.placed[code] = static_cast<uint16_t>(1 + (page.encodings.size() - 1) * 256 + byte);
            return page.placed[code];
        }
    }
}

uint32_t ps_work_out_cheapest(ps_page_encodings &page, const pdf_face &face, size_t page_index, unsigned code)
{
    const glyph_code_page &codes = face.codes.pages[page_index];
    const bool escaped = code < 0x20 || code >= 0x7F || code == '(' || code == ')' || code == '\\';
    const uint32_t own_cost = code < 0x20 || code >= 0x7F ? 4 : escaped ? 2 : 1;
    /* On the first page a face's own Latin-1 letters keep their codes, which are their
     * characters (text taken from the file reads them back): only other glyphs move. */
    const bool movable = page_index > 0 || (own_cost == 4 && face.characters[codes.glyphs[code]] != code);
    const uint16_t placed = movable ? ps_encoding_place(page, codes, page_index, code) : 0;
    const size_t weighed = std::min<size_t>(page.encodings.size(), 27);
    uint32_t fonts = 0;
    uint32_t cost = own_cost;
    if (placed != 0 && ((placed - 1u) >> 8) < weighed) {
        cost = 1;
        fonts = 2u << ((placed - 1u) >> 8);
        /* A later page's printable code is as cheap in its own encoding. */
        if (own_cost == 1)
            fonts |= 1;
    } else {
        /* Bytes outside printable ASCII and the escaped ones are never given: there
         * every encoding shows the page's own code, as do the first page's printable
         * bytes an encoding has not given. */
        fonts = 1;
        for (size_t encoding = 0; encoding < weighed; encoding++)
            if (escaped || (page_index == 0 && page.encodings[encoding].code_at[code] < 0))
                fonts |= 2u << encoding;
    }
    page.cheapest[code] = fonts | cost << 28;
    return page.cheapest[code];
}

void ps_encoded_font_name(pdf_text &out, long number)
{
    char name[24];
    out << std::string_view(name, ps_encoded_font_name(name, number));
}

long ps_encoded_font(ps_font_encodings &all, size_t shown, size_t encoding)
{
    if (shown < all.by_shown.size() && encoding < all.by_shown[shown].fonts.size() &&
        all.by_shown[shown].fonts[encoding] >= 0)
        return all.by_shown[shown].fonts[encoding];
    if (shown >= all.fonts_of.size())
        all.fonts_of.resize(shown + 1);
    std::vector<long> &of = all.fonts_of[shown];
    if (encoding >= of.size())
        of.resize(encoding + 1, -1);
    if (of[encoding] < 0) {
        of[encoding] = static_cast<long>(all.fonts.size());
        all.fonts.emplace_back(shown, encoding);
    }
    if (shown < all.by_shown.size() && encoding < all.by_shown[shown].fonts.size())
        all.by_shown[shown].fonts[encoding] = of[encoding];
    return of[encoding];
}

void ps_fonts_write(const pdf_font_set &fonts, const ps_font_encodings &encodings, pdf_text &out)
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
        /* The advances in the glyphs' space (an em for Type 42, a font unit for Type 3). */
        const double across = resource.size * resource.stretch / 100 / (whole_font ? 1 : units);
        out << '/' << page_font_name(resource.face, shown.page)
            << " findfont dup length 1 add dict begin{1 index/FID ne{def}{pop pop}ifelse}forall\n";
        /* The advances the glyphs are set with: the resource's whole dots. */
        if (whole_font)
            out << "/Metrics " << static_cast<long>(codes.used.count()) << " dict dup begin";
        else
            out << "/Widths[";
        for (size_t code = 0; code < 256; code++) {
            const uint32_t glyph = codes.glyphs[code];
            const int32_t advance = codes.used[code] ? pdf_resource_advance(fonts, resource, glyph) : -1;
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
            << " exch definefont";
        write_scaling(resource, units, whole_font, out);
        out << "/qf" << static_cast<long>(i) << " exch def\n";
    }
    /* Each further encoding a font shows is written once, before the first such font. */
    std::vector<std::vector<std::vector<bool>>> written(encodings.pages.size());
    for (size_t number = 0; number < encodings.fonts.size(); number++) {
        const pdf_shown_font &shown = fonts.shown[encodings.fonts[number].first];
        const size_t face = fonts.resources[shown.resource]->face;
        const std::vector<ps_encoding> &page_encodings = encodings.pages[face][shown.page]->encodings;
        std::vector<std::vector<bool>> &face_written = written[face];
        if (face_written.size() <= shown.page)
            face_written.resize(shown.page + 1);
        std::vector<bool> &page_written = face_written[shown.page];
        page_written.resize(page_encodings.size(), false);
        const size_t encoding = encodings.fonts[number].second;
        if (!page_written[encoding]) {
            write_encoding_array(*fonts.faces[face], face, shown.page, encoding, page_encodings[encoding], out);
            page_written[encoding] = true;
        }
        write_encoded_font(fonts, encodings, number, type42[face], out);
    }
}
