/* font_face.h: faces, metrics and advance tables of the cairo devices (private).
 *
 * A logical font (what CreateFont asked, in dots) is realized once: fontconfig
 * picks the face for the name, weight and slant ("MS Serif" or "Arial" become
 * whatever the system maps them to), FreeType gives its metrics, and the face is
 * scaled so that its cell (the OS/2 Windows ascent plus descent, as Windows
 * measures a cell) is the height asked for and its average character width the
 * width asked for (the face is stretched across; width 0 keeps its own
 * proportions). The average width is the one Windows 3.1 used: the advances of
 * the lowercase letters and the blank weighted by their frequency in English
 * text (falling back to the face's OS/2 average when it lacks one of them).
 *
 * Every character then advances by a whole number of dots kept in a table: 256
 * entries for the code points below 256 (the single bytes of Windows-1252 but its
 * 0x80..0x9F, which decode to code points above) and a cache for other code
 * points. The advance is the character's cell, as many columns wide as a
 * terminal gives it (text_columns.h): a combining mark or joiner takes none, a
 * wide East Asian character two columns of the average width, and any other
 * character its face's linear advance rounded once, or exactly the average
 * width when the first face is monospaced. Measuring sums these entries, and
 * drawing keeps every cluster inside its cells (text_layout.h), so what is
 * measured is exactly what is drawn. There is no kerning. A character the face
 * lacks comes from the face fontconfig ranks first among those that have it,
 * scaled like the first; when no face has it, the first face's missing-glyph
 * box fills its cells.
 *
 * Weight 300 (light) must print visibly lighter than 400. When fontconfig finds a
 * lighter face than regular it is used; when the closest face is regular or
 * heavier, the font is marked grey and its text is drawn at 45% of its colour's
 * darkness (black becomes 55% white), which is how economy text stays lighter on
 * every system. Italic uses the face's italic or oblique style; when there is none
 * the glyphs are slanted by a shear of 0.2 (about 11 degrees). Bold beyond the
 * face's heaviest style is emboldened by cairo, and the advances grow by 1/24 em
 * to make room for it.
 */
#ifndef QS_PLATFORM_FONT_FACE_H
#define QS_PLATFORM_FONT_FACE_H

#include "platform/gdi/device.h"
#include "platform/kernel/text_columns.h"

#include <cairo.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

/* A grey font draws at this share of its colour's darkness. */
constexpr double grey_darkness = 0.45;

/* One face as loaded, shared by every font that uses it. */
struct loaded_face {
    std::string file;                    /* the font file */
    std::string family;                  /* its family name, as fontconfig gives it */
    int index = 0;                       /* face index within the file */
    bool embolden = false;               /* cairo draws it emboldened */
    void *ft_face = nullptr;             /* the FreeType FT_Face (kept for the run) */
    cairo_font_face_t *cairo_face = nullptr; /* the cairo face over it */
    int units_per_em = 1000;
    int win_ascent = 800;                /* cell above the baseline, font units */
    int win_descent = 200;               /* cell below the baseline, font units */
    int underline_position = -100;       /* font units, negative below the baseline */
    int underline_thickness = 50;
    int strikeout_position = 250;
    int strikeout_thickness = 50;
    double average_units = 500;          /* the weighted lowercase average width, font units */
    int fc_weight = 80;                  /* fontconfig weight of the face */
    bool has_slant = false;              /* an italic or oblique style */
    void *hb_font = nullptr;             /* the HarfBuzz font shaping it (text_layout.cpp), made on first use */
};

/* How one character is drawn. */
struct font_glyph {
    bool known = false;                  /* looked up already */
    bool plain = true;                   /* drawn as its glyph alone, left to right: no mark, joiner,
                                            right-to-left or shaped script */
    uint16_t face = 0;                   /* index into realized_font::faces */
    uint32_t glyph = 0;                  /* glyph index in that face */
    int advance = 0;                     /* dots: the character's cell, its columns wide */
    uint8_t columns = 1;                 /* 0, 1 or 2 (text_columns.h) */
};

/* known, plain and face side by side, first in font_glyph: read as one word, they
 * tell a plain character looked up already in a face by one comparison. */
static_assert(offsetof(font_glyph, known) == 0 && offsetof(font_glyph, plain) == 1 &&
              offsetof(font_glyph, face) == 2 && sizeof(bool) == 1);

/* The entry's known, plain and face as one word, to compare with plain_in_face. */
inline uint32_t glyph_kind(const font_glyph &entry)
{
    uint32_t word;
    std::memcpy(&word, &entry, sizeof word);
    return word;
}

/* What glyph_kind reads of a plain character looked up already in this face. */
inline uint32_t plain_in_face(uint16_t face)
{
    font_glyph entry;
    entry.known = true;
    entry.plain = true;
    entry.face = face;
    return glyph_kind(entry);
}

/* A number no realized font had before, for what is kept about a font beyond its life. */
inline uint64_t new_font_serial()
{
    static std::atomic<uint64_t> last{0};
    return ++last;
}

/* A logical font made ready for a cairo device. */
struct realized_font {
    uint64_t serial = new_font_serial(); /* this font's own, never another's: caches of its text are
                                            keyed by it, not by its address, which a later font may take */
    std::vector<loaded_face *> faces;    /* [0] the face asked for, then fallbacks as needed */
    double y_size = 16;                  /* em size down, dots */
    double x_size = 16;                  /* em size across, dots (the stretch of the width) */
    bool oblique = false;                /* slanted by a shear: the face has no italic */
    bool grey = false;                   /* weight 300 without a lighter face: drawn in grey */
    bool underline = false;
    bool strike_out = false;
    int weight = 400;                    /* asked for */
    int slant = 0;                       /* fontconfig slant asked for */
    std::string family;                  /* the face name asked for */
    int cell_height = 16;                /* dots */
    int ascent = 13;                     /* dots from the cell top to the baseline */
    int average_width = 8;               /* dots: one column */
    bool fixed_pitch = false;            /* the first face is monospaced: every column is average_width,
                                            whichever face draws it */
    int dots_per_inch = 96;              /* the resolution it was made for */
    std::array<font_glyph, 256> latin1{};  /* code points below 256 (every byte but 0x80..0x9F
                                             decodes to one of these), filled on first use */
    std::vector<std::unique_ptr<std::array<font_glyph, 256>>> pages; /* [code point / 256]: the entries of
                                             the code points above 255 up to U+10FFFF, 256 a page, each page
                                             made when one of its code points is first met (page 0 unused) */
    std::unordered_map<uint32_t, font_glyph> beyond; /* values above U+10FFFF, filled on first use */
    std::vector<uint32_t> blank_glyphs;  /* [face index]: the glyph of U+0020 in that face, 0 none,
                                            no_glyph_yet until looked for */
    bool last_shaped = false;            /* the last text laid out in it needed shaping (text_layout.cpp):
                                            the next probably does too */
};

/* An entry of realized_font::blank_glyphs not looked for yet. */
constexpr uint32_t no_glyph_yet = UINT32_MAX;

/* Realizes a logical font for a device of this resolution (used only for height 0,
 * which asks for 12 points). Never null: with no usable face at all the font
 * measures and draws nothing but still keeps its cell. */
std::shared_ptr<realized_font> realize_font(const logical_font &font, int dots_per_inch);

/* The realized font of a font object for this resolution, made on first use. */
realized_font &font_for(gdi_object_record &font_object, int dots_per_inch);

/* The entry of a character not looked up yet (the slow path of glyph_of), made now. */
const font_glyph &glyph_look_up(realized_font &font, uint32_t code_point);

/* How the character is drawn (face, glyph, advance); looks for a fallback face the
 * first time the font lacks it. The entry stays where it is for the font's life. */
inline const font_glyph &glyph_of(realized_font &font, uint32_t code_point)
{
    if (code_point < 256) {
        if (font.latin1[code_point].known)
            return font.latin1[code_point];
    } else if ((code_point >> 8) < font.pages.size() && font.pages[code_point >> 8]) {
        const font_glyph &entry = (*font.pages[code_point >> 8])[code_point & 0xFF];
        if (entry.known)
            return entry;
    }
    return glyph_look_up(font, code_point);
}

/* The rest of next_char: four-byte sequences, and bytes that are not valid UTF-8
 * (as decode_char reads them). */
int next_char_rest(const char *text, int n, uint32_t &code_point);

/* Decodes the character at text[0] of the n >= 1 bytes available as decode_char
 * (device.h) does; returns the bytes used. The sequences of most text are decoded
 * here, in line. */
inline int next_char(const char *text, int n, uint32_t &code_point)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(text);
    const uint32_t lead = bytes[0];
    if (lead - 1 < 0x7F) {
        code_point = lead;
        return 1;
    }
    const int length = short_sequence(bytes, n, code_point);
    if (length > 0)
        return length;
    return next_char_rest(text, n, code_point);
}

/* The advance of one character, in dots. */
inline int advance_of(realized_font &font, uint32_t code_point) { return glyph_of(font, code_point).advance; }

/* The width of count bytes of text in dots, the extra spacing after every character
 * that takes a column included. */
long font_text_width(realized_font &font, const char *text, int count, int extra);

/* The cairo font matrix of the font's faces (em sizes in dots, stretch and slant included). */
cairo_matrix_t font_matrix(const realized_font &font);

/* The fontconfig and FreeType side, in font_match.cpp. */

/* The face fontconfig picks for a family, weight (fontconfig scale) and slant; null when none. */
loaded_face *match_face(const std::string &family, int fc_weight, int fc_slant);
/* A face that has the code point, near the family, weight and slant; null when none has it. */
loaded_face *match_fallback_face(const std::string &family, int fc_weight, int fc_slant, uint32_t code_point);
/* The family fontconfig gives a face name, as the face it picks for it calls itself;
 * empty when it picks none. */
std::string matched_family(const std::string &family);
/* The name of the first face of a realized font: its family, or the name asked for
 * when no face was found. */
std::string realized_face_name(const realized_font &font);
/* The glyph index of the code point in the face, 0 when it has none. */
uint32_t face_glyph_index(const loaded_face &face, uint32_t code_point);
/* The linear advance of a glyph, in font units (the emboldening room included). */
double face_glyph_advance(const loaded_face &face, uint32_t glyph);

#endif
