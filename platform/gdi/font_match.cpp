/* font_match.cpp: faces found by fontconfig and loaded with FreeType, kept for the run. */
#include "platform/gdi/font_face.h"
#include "platform/gdi/font_names.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <strings.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

namespace {

FT_Library freetype()
{
    static FT_Library library = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0)
            made = nullptr;
        return made;
    }();
    return library;
}

FT_Face ft(const loaded_face &face) { return static_cast<FT_Face>(face.ft_face); }

/* Frequencies per thousand of the lowercase letters and the blank in English text,
 * by which the average character width of a face is weighted. */
constexpr struct {
    char letter;
    int weight;
} letter_weights[] = {
    {'a', 64}, {'b', 14}, {'c', 27}, {'d', 35}, {'e', 100}, {'f', 20}, {'g', 14}, {'h', 42}, {'i', 63},
    {'j', 3},  {'k', 6},  {'l', 35}, {'m', 20}, {'n', 56},  {'o', 56}, {'p', 17}, {'q', 4},  {'r', 49},
    {'s', 56}, {'t', 71}, {'u', 31}, {'v', 10}, {'w', 18},  {'x', 3},  {'y', 18}, {'z', 2},  {' ', 166},
};

double weighted_average(const loaded_face &face)
{
    double sum = 0;
    for (const auto &entry : letter_weights) {
        uint32_t glyph = face_glyph_index(face, static_cast<unsigned char>(entry.letter));
        if (glyph == 0)
            return 0;
        sum += face_glyph_advance(face, glyph) * entry.weight;
    }
    return sum / 1000.0;
}

void read_metrics(loaded_face &face)
{
    FT_Face handle = ft(face);
    face.units_per_em = handle->units_per_EM > 0 ? handle->units_per_EM : 1000;
    const auto *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(handle, FT_SFNT_OS2));
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        face.win_ascent = os2->usWinAscent;
        face.win_descent = os2->usWinDescent;
        face.strikeout_position = os2->yStrikeoutPosition;
        face.strikeout_thickness = os2->yStrikeoutSize;
    } else if (handle->ascender - handle->descender > 0) {
        face.win_ascent = handle->ascender;
        face.win_descent = -handle->descender;
        face.strikeout_position = face.units_per_em / 4;
        face.strikeout_thickness = face.units_per_em / 20;
    } else {
        face.win_ascent = face.units_per_em * 4 / 5;
        face.win_descent = face.units_per_em / 5;
    }
    if (handle->underline_thickness > 0) {
        face.underline_position = handle->underline_position;
        face.underline_thickness = handle->underline_thickness;
    }
    face.average_units = weighted_average(face);
    if (face.average_units <= 0 && os2 && os2->xAvgCharWidth > 0)
        face.average_units = os2->xAvgCharWidth;
    if (face.average_units <= 0)
        face.average_units = face.units_per_em / 2.0;
}

/* Faces are loaded once per file, index and emboldening and live for the run:
 * there are only ever a handful, and cairo keeps using them after a font is gone. */
loaded_face *load_face(const std::string &file, int index, bool embolden)
{
    /* Never destroyed: the faces stay reachable to the end, so a leak check at
     * exit does not take the kept faces for lost ones. */
    static auto &loaded = *new std::map<std::tuple<std::string, int, bool>, loaded_face *>;
    auto key = std::make_tuple(file, index, embolden);
    auto found = loaded.find(key);
    if (found != loaded.end())
        return found->second;
    FT_Library library = freetype();
    FT_Face handle = nullptr;
    if (!library || FT_New_Face(library, file.c_str(), index, &handle) != 0)
        return nullptr;
    if (!FT_IS_SCALABLE(handle)) {
        FT_Done_Face(handle);
        return nullptr;
    }
    FT_Select_Charmap(handle, FT_ENCODING_UNICODE);
    auto *face = new loaded_face;
    face->file = file;
    face->index = index;
    face->embolden = embolden;
    face->ft_face = handle;
    /* Weight and slant come from the face itself: fontconfig's synthetic rules
     * rewrite them in the match to what the face will look like once emboldened
     * or slanted, but here the face must be known as it is. */
    const auto *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(handle, FT_SFNT_OS2));
    if (os2 && os2->usWeightClass > 0)
        face->fc_weight = FcWeightFromOpenType(os2->usWeightClass);
    else
        face->fc_weight = (handle->style_flags & FT_STYLE_FLAG_BOLD) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
    face->has_slant = (handle->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    face->cairo_face = cairo_ft_font_face_create_for_ft_face(handle, FT_LOAD_NO_HINTING);
    if (embolden)
        cairo_ft_font_face_set_synthesize(face->cairo_face, CAIRO_FT_SYNTHESIZE_BOLD);
    read_metrics(*face);
    loaded.emplace(key, face);
    return face;
}

/* A face a PDF can embed: TrueType or CFF outlines, in an OpenType or TrueType file. */
bool embeddable(FcPattern *font)
{
    FcChar8 *format = nullptr;
    if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch)
        return true; /* not said: let loading decide */
    std::string name = reinterpret_cast<const char *>(format);
    return name == "TrueType" || name == "CFF";
}

/* Fontconfig may rank a Type 1 face first where a family comes in both Type 1 and
 * OpenType (the URW fonts do), and a PDF cannot embed it as the printer needs; the
 * best-ranked embeddable face is taken instead, usually the same family's OpenType
 * twin. (GTK's own text stack does not show Type 1 faces either.) */
FcPattern *embeddable_match(FcPattern *pattern, FcPattern *match)
{
    if (embeddable(match))
        return match;
    FcResult result = FcResultNoMatch;
    FcFontSet *sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FcPattern *chosen = nullptr;
    for (int i = 0; sorted && i < sorted->nfont && !chosen; i++)
        if (embeddable(sorted->fonts[i]))
            chosen = FcFontRenderPrepare(nullptr, pattern, sorted->fonts[i]);
    if (sorted)
        FcFontSetDestroy(sorted);
    if (!chosen)
        return match;
    FcPatternDestroy(match);
    return chosen;
}

/* Runs a pattern through fontconfig's substitutions and match and loads the result. */
loaded_face *match_pattern(FcPattern *pattern)
{
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    if (!match)
        return nullptr;
    match = embeddable_match(pattern, match);
    FcChar8 *file = nullptr;
    int index = 0;
    FcBool embolden = FcFalse;
    loaded_face *face = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
        face = load_face(reinterpret_cast<const char *>(file), index, embolden == FcTrue);
        FcChar8 *family = nullptr;
        if (face && face->family.empty() && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch)
            face->family = reinterpret_cast<const char *>(family);
    }
    FcPatternDestroy(match);
    return face;
}

FcPattern *base_pattern(const std::string &family, int fc_weight, int fc_slant)
{
    FcPattern *pattern = FcPatternCreate();
    const char *name = family.empty() ? "sans-serif" : family.c_str();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name));
    FcPatternAddInteger(pattern, FC_WEIGHT, fc_weight);
    FcPatternAddInteger(pattern, FC_SLANT, fc_slant);
    return pattern;
}

/* The match can rank a face of the family first although it lacks the character
 * (the family outweighs coverage); then the best-ranked embeddable face that
 * has it is taken, so a character is missing only when no installed face has it. */
loaded_face *first_face_having(FcPattern *pattern, uint32_t code_point)
{
    FcResult result = FcResultNoMatch;
    FcFontSet *sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    loaded_face *face = nullptr;
    for (int i = 0; sorted && i < sorted->nfont && !face; i++) {
        FcPattern *font = sorted->fonts[i];
        FcCharSet *characters = nullptr;
        FcChar8 *file = nullptr;
        if (!embeddable(font) || FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) != FcResultMatch ||
            !FcCharSetHasChar(characters, code_point) || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch)
            continue;
        int index = 0;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        face = load_face(reinterpret_cast<const char *>(file), index, false);
        if (face && face_glyph_index(*face, code_point) == 0)
            face = nullptr;
    }
    if (sorted)
        FcFontSetDestroy(sorted);
    return face;
}

} // namespace

loaded_face *match_face(const std::string &family, int fc_weight, int fc_slant)
{
    FcPattern *pattern = base_pattern(family, fc_weight, fc_slant);
    loaded_face *face = match_pattern(pattern);
    FcPatternDestroy(pattern);
    return face;
}

std::string matched_family(const std::string &family)
{
    loaded_face *face = match_face(family, FC_WEIGHT_REGULAR, FC_SLANT_ROMAN);
    return face ? face->family : std::string();
}

face_match match_face_name(const std::string &face)
{
    face_match match;
    match.family = matched_family(face);
    match.replaced = !match.family.empty() && strcasecmp(match.family.c_str(), face.c_str()) != 0;
    if (!match.replaced)
        return match;
    /* The generic names are fontconfig's own; any other name that ends where a name
     * no configuration mentions ends is one it does not know. */
    static const char *const generic_names[] = {"serif", "sans-serif", "sans", "monospace", "mono",
                                                "cursive", "fantasy", "system-ui", "emoji", "math"};
    for (const char *generic : generic_names)
        if (strcasecmp(face.c_str(), generic) == 0)
            return match;
    static const std::string last_resort = matched_family("quiltsheet no such face 7f3a");
    match.unknown = match.family == last_resort;
    return match;
}

std::string realized_face_name(const realized_font &font)
{
    if (font.faces.empty() || !font.faces[0] || font.faces[0]->family.empty())
        return font.family;
    return font.faces[0]->family;
}

loaded_face *match_fallback_face(const std::string &family, int fc_weight, int fc_slant, uint32_t code_point)
{
    FcPattern *pattern = base_pattern(family, fc_weight, fc_slant);
    FcCharSet *wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, code_point);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcCharSetDestroy(wanted);
    loaded_face *face = match_pattern(pattern);
    if (!face || face_glyph_index(*face, code_point) == 0)
        face = first_face_having(pattern, code_point);
    FcPatternDestroy(pattern);
    return face;
}

uint32_t face_glyph_index(const loaded_face &face, uint32_t code_point)
{
    /* The answers met lately are kept: shaping asks again for the blanks and
     * marks of every line whose letters come from a fallback face. Faces live
     * as long as the process, so their addresses stay theirs. */
    struct answer {
        const loaded_face *face = nullptr;
        uint32_t code_point = 0;
        uint32_t glyph = 0;
    };
    constexpr size_t kept = 512;
    thread_local std::array<answer, kept> answers{};
    answer &slot = answers[(code_point ^ (reinterpret_cast<uintptr_t>(&face) >> 4)) % kept];
    if (slot.face != &face || slot.code_point != code_point)
        slot = {&face, code_point, FT_Get_Char_Index(ft(face), code_point)};
    return slot.glyph;
}

double face_glyph_advance(const loaded_face &face, uint32_t glyph)
{
    FT_Fixed advance = 0;
    if (FT_Get_Advance(ft(face), glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, &advance) != 0)
        advance = 0;
    double units = static_cast<double>(advance);
    if (face.embolden)
        units += face.units_per_em / 24.0;
    return units;
}
