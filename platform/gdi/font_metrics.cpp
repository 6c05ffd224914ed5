/* font_metrics.cpp: realizing logical fonts: size, stretch, weight, slant and the advance tables. */
#include "platform/gdi/font_face.h"
#include "platform/kernel/text_columns.h"

#include <fontconfig/fontconfig.h>
#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <cmath>

namespace {

// Sideways lean per unit of height for a made-up italic: at a y_size of 100, a point 100 dots
// above the baseline moves 20 dots to the right (see font_matrix).
constexpr double oblique_shear = 0.2;

int rounded(double value) { return static_cast<int>(std::lround(value)); }

/* Scripts whose characters are drawn as their glyphs alone, one after the other:
 * no joining forms, reordering or conjuncts. */
bool unshaped_script(hb_script_t script, uint32_t code_point)
{
    switch (script) {
    case HB_SCRIPT_COMMON:
    case HB_SCRIPT_LATIN:
    case HB_SCRIPT_GREEK:
    case HB_SCRIPT_CYRILLIC:
    case HB_SCRIPT_ARMENIAN:
    case HB_SCRIPT_GEORGIAN:
    case HB_SCRIPT_HAN:
    case HB_SCRIPT_HIRAGANA:
    case HB_SCRIPT_KATAKANA:
    case HB_SCRIPT_BOPOMOFO:
    case HB_SCRIPT_YI:
    case HB_SCRIPT_ETHIOPIC:
    case HB_SCRIPT_CHEROKEE:
    case HB_SCRIPT_CANADIAN_SYLLABICS:
    case HB_SCRIPT_BRAILLE:
    case HB_SCRIPT_RUNIC:
    case HB_SCRIPT_OGHAM:
    case HB_SCRIPT_UNKNOWN: /* unassigned and private use: nothing to shape */
        return true;
    case HB_SCRIPT_HANGUL:
        /* Precomposed syllables; the conjoining jamo combine into them. */
        return code_point >= 0xAC00 && code_point <= 0xD7A3;
    // Scripts not named above, Arabic and Devanagari among them, count as needing shaping, and so
    // do marks of the inherited script.
    default:
        return false;
    }
}

// Tells whether a character can be drawn as its one glyph in reading order. ASCII is accepted
// before the column count is looked at, so an ASCII code stays plain even with zero columns.
bool plain_character(uint32_t code_point, int columns)
{
    if (code_point < 0x80)
        return true;
    if (columns == 0)
        return false;
    // Right-to-left letters, Arabic digits and the explicit and isolate controls depend on or
    // change the order of their neighbours, so they cannot be placed one by one.
    FriBidiCharType type = fribidi_get_bidi_type(code_point);
    if (FRIBIDI_IS_RTL(type) || type == FRIBIDI_TYPE_AN || FRIBIDI_IS_EXPLICIT(type) || FRIBIDI_IS_ISOLATE(type))
        return false;
    return unshaped_script(hb_unicode_script(hb_unicode_funcs_get_default(), code_point), code_point);
}

/* The cell of a character (see font_face.h). */
int cell_advance(const realized_font &font, const loaded_face &face, uint32_t glyph, int columns)
{
    if (columns == 0)
        return 0;
    // Two-column characters take exactly two average widths whatever the face says, in
    // proportional fonts too, so this test has to come before the fixed-pitch one.
    if (columns == 2)
        return 2 * font.average_width;
    if (font.fixed_pitch)
        return font.average_width;
    // The glyph's own face supplies the units, so a fallback face with another em size still comes
    // out at the font's scale: 1024 units of a 2048-unit em at an x_size of 50 give 25 dots.
    return rounded(face_glyph_advance(face, glyph) * font.x_size / face.units_per_em);
}

// Works out the table entry for one character, and may append a fallback face to font.faces. The
// entry is marked known even when no glyph is found, so the costly fontconfig search is not
// repeated for a missing character.
font_glyph look_up(realized_font &font, uint32_t code_point)
{
    font_glyph entry;
    entry.known = true;
    int columns = code_point_columns(code_point);
    entry.columns = static_cast<uint8_t>(columns);
    entry.plain = plain_character(code_point, columns);
    // A font realized without a face has no faces[0] to ask, so the entry goes back without a
    // glyph.
    if (font.faces.empty())
        return entry;
    uint32_t glyph = face_glyph_index(*font.faces[0], code_point);
    uint16_t face_index = 0;
    /* A fallback face already in use is asked first: text in another script
     * usually finds all its characters in the face that gave the first one. */
    for (size_t i = 1; glyph == 0 && i < font.faces.size(); i++) {
        glyph = face_glyph_index(*font.faces[i], code_point);
        face_index = glyph ? static_cast<uint16_t>(i) : 0;
    }
    if (glyph == 0) {
        // The search is made with the requested family, weight and slant. A face that comes back
        // does have the character, as match_fallback_face checks the glyph before returning it.
        loaded_face *fallback = match_fallback_face(font.family, FcWeightFromOpenType(font.weight), font.slant,
                                                    code_point);
        if (fallback) {
            auto known = std::find(font.faces.begin(), font.faces.end(), fallback);
            if (known == font.faces.end()) {
                // Appending keeps the indices already stored in other entries valid, but it may
                // move the vector's storage, so the iterator is taken afresh.
                font.faces.push_back(fallback);
                known = font.faces.end() - 1;
            }
            face_index = static_cast<uint16_t>(known - font.faces.begin());
            glyph = face_glyph_index(*fallback, code_point);
        }
    }
    /* With no face having it the first face's missing-glyph box is drawn. */
    const loaded_face &face = *font.faces[face_index];
    entry.face = face_index;
    entry.glyph = glyph;
    entry.advance = cell_advance(font, face, glyph, columns);
    /* The missing-glyph box stands for many characters: shaped text gives each its own code. */
    if (glyph == 0)
        entry.plain = false;
    return entry;
}

} // namespace

// Turns the requested height, width, weight and style into sizes in dots at the given resolution.
// The result is never null; if no face can be loaded, its faces list is empty and its metrics are
// estimates.
std::shared_ptr<realized_font> realize_font(const logical_font &wanted, int dots_per_inch)
{
    auto font = std::make_shared<realized_font>();
    font->dots_per_inch = dots_per_inch;
    font->weight = std::clamp(wanted.weight > 0 ? wanted.weight : FW_NORMAL, 1, 1000);
    font->slant = wanted.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN;
    font->family = wanted.face;
    font->underline = wanted.underline;
    font->strike_out = wanted.strike_out;

    loaded_face *face = match_face(font->family, FcWeightFromOpenType(font->weight), font->slant);
    double cell_units = face ? face->win_ascent + face->win_descent : 1000;
    double em_units = face ? face->units_per_em : 1000;
    // A positive height names the whole cell, a negative one the em, and zero means 12 points. For
    // a face with a 2000-unit em and a 2400-unit cell, 120 gives a y_size of 100, while -100 gives
    // a y_size of 100 and a cell of 120. Zero at 600 dots per inch gives 100.
    if (wanted.height > 0)
        font->y_size = wanted.height * em_units / cell_units;
    else if (wanted.height < 0)
        font->y_size = -wanted.height;
    else
        font->y_size = 12.0 * dots_per_inch / 72.0;
    font->cell_height = wanted.height > 0 ? wanted.height : rounded(font->y_size * cell_units / em_units);
    font->x_size = font->y_size;
    if (!face) {
        font->ascent = font->cell_height * 4 / 5;
        font->average_width = wanted.width > 0 ? wanted.width : font->cell_height / 2;
        return font;
    }
    font->faces.push_back(face);
    font->ascent = rounded(font->y_size * face->win_ascent / em_units);
    double natural_average = face->average_units * font->y_size / em_units;
    // A requested width stretches the letters sideways only: with a y_size of 100 and a natural
    // average of 40 dots, a width of 50 gives an x_size of 125.
    if (wanted.width > 0 && natural_average > 0) {
        font->x_size = font->y_size * wanted.width / natural_average;
        font->average_width = wanted.width;
    } else {
        font->average_width = rounded(natural_average);
    }
    /* A face is monospaced when its narrowest and widest letters agree; some
     * monospaced faces do not say so in their flags. */
    uint32_t narrow = face_glyph_index(*face, 'i');
    uint32_t wide = face_glyph_index(*face, 'M');
    font->fixed_pitch = narrow != 0 && wide != 0 && face_glyph_advance(*face, narrow) == face_glyph_advance(*face, wide);
    // Only an upright face is sheared; one that is already slanted would otherwise lean twice.
    font->oblique = wanted.italic && !face->has_slant;
    // A light weight was asked for but the face found is of book weight or heavier, so text_out
    // draws it paler instead.
    font->grey = font->weight < FW_NORMAL && face->fc_weight >= FC_WEIGHT_BOOK;
    return font;
}

// Keeps one realization per font object. Asking at another resolution replaces it, along with its
// glyph tables, so a reference from an earlier call must not be held across such a change.
realized_font &font_for(gdi_object_record &font_object, int dots_per_inch)
{
    if (!font_object.realized || font_object.realized->dots_per_inch != dots_per_inch)
        font_object.realized = realize_font(font_object.font, dots_per_inch);
    return *font_object.realized;
}

// Finds a character's entry, filling it on first use. Codes go to one of three tables: the latin1
// array, pages of 256 entries up to U+10FFFF, or the beyond map. U+4E2D, for example, is entry
// 0x2D of page 0x4E.
const font_glyph &glyph_look_up(realized_font &font, uint32_t code_point)
{
    if (code_point < font.latin1.size()) {
        font_glyph &entry = font.latin1[code_point];
        if (!entry.known)
            entry = look_up(font, code_point);
        return entry;
    }
    // Values past the end of Unicode are kept out of the page table, whose length follows the
    // highest page asked for and so stays within 0x1100 pages.
    if (code_point > 0x10FFFF) {
        auto found = font.beyond.find(code_point);
        if (found == font.beyond.end())
            found = font.beyond.emplace(code_point, look_up(font, code_point)).first;
        return found->second;
    }
    const size_t page = code_point >> 8;
    if (page >= font.pages.size())
        font.pages.resize(page + 1);
    // Each page is allocated on its own, so growing the page list does not move entries already
    // handed out by reference.
    if (!font.pages[page])
        font.pages[page] = std::make_unique<std::array<font_glyph, 256>>();
    font_glyph &entry = (*font.pages[page])[code_point & 0xFF];
    if (!entry.known)
        entry = look_up(font, code_point);
    return entry;
}

// Decodes four-byte UTF-8 here and leaves the rest to decode_char, returning the bytes used. At
// least one byte must be readable; the length is tested before the later bytes are touched.
int next_char_rest(const char *text, int n, uint32_t &code_point)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(text);
    const uint32_t lead = bytes[0];
    if (lead >= 0xF0 && lead <= 0xF4 && n >= 4 && (bytes[1] & 0xC0) == 0x80 && (bytes[2] & 0xC0) == 0x80 &&
        (bytes[3] & 0xC0) == 0x80) {
        const uint32_t value =
            (lead & 0x07) << 18 | (bytes[1] & 0x3Fu) << 12 | (bytes[2] & 0x3Fu) << 6 | (bytes[3] & 0x3Fu);
        // Drops overlong forms and values past Unicode: F0 9F 98 80 gives 0x1F600 and is taken,
        // while F4 90 80 80 would give 0x110000 and goes to decode_char.
        if (value >= 0x10000 && value <= 0x10FFFF) {
            code_point = value;
            return 4;
        }
    }
    return decode_char(text, n, &code_point);
}

// Adds up advances already rounded to whole dots. The extra spacing goes only to characters that
// occupy a column: advances of 30, 0 and 30 with an extra of 2 make 64 when the middle one is a
// combining mark.
long font_text_width(realized_font &font, const char *text, int count, int extra)
{
    long width = 0;
    int i = 0;
    while (i < count) {
        uint32_t code_point = static_cast<unsigned char>(text[i]);
        // The unsigned subtraction makes one test of two: 1 to 0x7F pass as single bytes, while
        // zero wraps to a huge value and goes to next_char along with the bytes from 0x80 up.
        i += code_point - 1 < 0x7F ? 1 : next_char(text + i, count - i, code_point);
        const font_glyph &glyph = glyph_of(font, code_point);
        width += glyph.advance + (glyph.columns > 0 ? extra : 0);
    }
    return width;
}

// Font space has y pointing down, so the tops of letters have negative y and the negative shear
// moves them to the right.
cairo_matrix_t font_matrix(const realized_font &font)
{
    cairo_matrix_t matrix;
    double shear = font.oblique ? -oblique_shear * font.y_size : 0.0;
    cairo_matrix_init(&matrix, font.x_size, 0.0, shear, font.y_size, 0.0, 0.0);
    return matrix;
}
