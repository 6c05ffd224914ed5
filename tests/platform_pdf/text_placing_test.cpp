/* Tests of the glyph loop both printer devices write page text with (text_placing.h),
 * through a syntax that records what it is asked to write: glyphs drawn where the
 * advances before them reach are one string, and a string ends where a glyph is
 * placed elsewhere, is drawn in another face, stretch or code page, while a glyph
 * first drawn or drawn for other text in the middle of a string goes on in it; what
 * a syntax sums of a string's codes reaches it whole. */
#include "platform/gdi/font_face.h"
#include "platform/pdf/pdf_fonts.h"
#include "platform/pdf/pdf_text.h"
#include "platform/printer/text_placing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

/* Writes what place_text asks for as words: "L x,y" a line placed, "M dx,dy" the line
 * start moved, "T dy" the leading set, "F n" shown font n selected, and each string
 * as its codes in hex between brackets, followed by ' when it steps to the next line.
 * It also names a cost for each code (the code itself): a string whose costs did not
 * reach it summed as its codes are is marked "!cost". */
struct recording_syntax {
    static constexpr bool strings_go_on = false;
    std::string log;
    std::vector<char> room;    /* the open string's bytes, exactly as many as begin_string was told */
    size_t cost = 0;           /* the costs handed over for the open string */

    void begin_line(long x, long baseline, bool, bool) { log += "L" + pair(x, baseline) + " "; }
    void move_line(long dx, long dy) { log += "M" + pair(dx, dy) + " "; }
    void set_leading(long dy) { log += "T" + std::to_string(dy) + " "; }
    void select_run(const loaded_face &, const pdf_font_resource &) {}
    void select_font(long shown, const pdf_font_resource &) { log += "F" + std::to_string(shown) + " "; }
    char *begin_string(size_t most, bool)
    {
        room.assign(most, 0);
        cost = 0;
        return room.data();
    }
    static char *put_code(char *out, unsigned char code)
    {
        *out++ = static_cast<char>(code);
        return out;
    }
    static size_t code_cost(unsigned char code) { return code; }
    void add_cost(size_t extra) { cost += extra; }
    void end_string(char *out, bool next_line)
    {
        static constexpr char digits[] = "0123456789abcdef";
        size_t sum = 0;
        log += "[";
        for (const char *at = room.data(); at < out; at++) {
            const auto code = static_cast<unsigned char>(*at);
            log += digits[code >> 4];
            log += digits[code & 15];
            sum += code;
        }
        log += next_line ? "]' " : "] ";
        if (sum != cost)
            log += "!cost ";
    }
    static std::string pair(long a, long b) { return std::to_string(a) + "," + std::to_string(b); }
};

/* One glyph of a hand-made layout. */
struct glyph_row {
    uint32_t character;        /* drawn at its face's glyph for this code point */
    const char *text;          /* UTF-8, the cluster's text; empty: part of the cluster before */
    int x;                     /* dots from the TextOut's x */
    int y_offset;              /* dots down from the baseline */
    int advance;               /* its own advance, dots */
};

/* One run of it. */
struct run_row {
    uint16_t face;             /* 0 DejaVu Sans, 1 DejaVu Serif */
    uint32_t count;            /* glyphs */
    double x_scale;            /* its stretch on top of the font's */
};

struct placing_case {
    const char *name;
    bool shaped;
    std::vector<glyph_row> glyphs;
    std::vector<run_row> runs;
    std::vector<long> baselines; /* each one TextOut of the layout at x 100 */
    const char *want;          /* the recording */
};

/* The layout the rows describe, in the font's faces. */
text_layout layout_of(const realized_font &font, const placing_case &each)
{
    text_layout layout;
    layout.shaped = each.shaped;
    for (size_t r = 0, next = 0; r < each.runs.size(); r++) {
        const run_row &run = each.runs[r];
        layout.runs.push_back(glyph_run{run.face, static_cast<uint32_t>(next), run.count, run.x_scale});
        for (uint32_t k = 0; k < run.count; k++, next++) {
            const glyph_row &glyph = each.glyphs[next];
            const auto at = static_cast<uint32_t>(layout.text.size());
            layout.text += glyph.text;
            layout.glyphs.push_back(placed_glyph{face_glyph_index(*font.faces[run.face], glyph.character), glyph.x,
                                                 glyph.y_offset, glyph.advance, at,
                                                 static_cast<uint32_t>(layout.text.size()) - at});
        }
    }
    return layout;
}

TEST(PlaceText, StringsEndWhereTheGlyphsLeaveTheAdvancesFaceOrStretch)
{
    realized_font font;
    font.faces = {match_face("DejaVu Sans", 80, 0), match_face("DejaVu Serif", 80, 0)};
    ASSERT_NE(font.faces[0], nullptr);
    ASSERT_NE(font.faces[1], nullptr);
    font.y_size = font.x_size = 40;
    const char *const acute = "\xCC\x81";
    const placing_case cases[] = {
        {"drawn at the advances, first drawn and drawn again: one string", false,
         {{'a', "a", 0, 0, 20}, {'b', "b", 20, 0, 20}, {'a', "a", 40, 0, 20}, {'c', "c", 60, 0, 20}},
         {{0, 4, 1.0}}, {200}, "L100,200 F0 [61626163] "},
        {"leading blanks are where the line starts", false,
         {{' ', " ", 0, 0, 20}, {' ', " ", 20, 0, 20}, {'a', "a", 40, 0, 20}}, {{0, 3, 1.0}}, {200},
         "L140,200 F0 [61] "},
        {"a glyph first drawn off the advances is moved to, from the line's start", false,
         {{'a', "a", 0, 0, 20}, {'b', "b", 20, 0, 20}, {'c', "c", 50, 0, 20}, {'d', "d", 70, 0, 20}},
         {{0, 4, 1.0}}, {200}, "L100,200 F0 [6162] M50,0 [6364] "},
        {"a glyph drawn again off the advances", false,
         {{'a', "a", 0, 0, 20}, {'b', "b", 20, 0, 20}, {'a', "a", 50, 0, 20}, {'b', "b", 70, 0, 20}},
         {{0, 4, 1.0}}, {200}, "L100,200 F0 [6162] M50,0 [6162] "},
        {"a mark raised above the baseline and the letter after it back on it", false,
         {{'a', "a", 0, 0, 20}, {0x301, acute, 20, -10, 0}, {'b', "b", 20, 0, 20}}, {{0, 3, 1.0}}, {200},
         "L100,200 F0 [61] M20,-10 [80] M0,10 [62] "},
        {"a glyph drawn again raised, and the one after it back on the baseline", false,
         {{'a', "a", 0, 0, 20}, {'b', "b", 20, 0, 20}, {'a', "a", 40, -10, 20}, {'b', "b", 60, 0, 20}},
         {{0, 4, 1.0}}, {200}, "L100,200 F0 [6162] M40,-10 [61] M20,10 [62] "},
        {"a run of another face", false,
         {{'a', "a", 0, 0, 20}, {'b', "b", 20, 0, 20}, {'c', "c", 40, 0, 20}}, {{0, 2, 1.0}, {1, 1, 1.0}},
         {200}, "L100,200 F0 [6162] F1 [63] "},
        {"a cluster at a stretch of its own, and back", false,
         {{'a', "a", 0, 0, 20}, {'b', "b", 20, 0, 10}, {'c', "c", 30, 0, 20}},
         {{0, 1, 1.0}, {0, 1, 0.5}, {0, 1, 1.0}}, {200}, "L100,200 F0 [61] F1 [62] F0 [63] "},
        {"the next line a leading down", false, {{'a', "a", 0, 0, 20}, {'b', "b", 20, 0, 20}}, {{0, 2, 1.0}},
         {200, 250, 300}, "L100,200 F0 [6162] T50 [6162]' [6162]' "},
        {"shaped: a glyph drawn for other text has another code, in the same string", true,
         {{'e', "e", 0, 0, 20}, {'e', "e\xCC\x81", 20, 0, 20}, {'e', "e", 40, 0, 20}, {'e', "e\xCC\x81", 60, 0, 20}},
         {{0, 4, 1.0}}, {200}, "L100,200 F0 [65806580] "},
        {"shaped: the pen goes on by the advance a glyph was first drawn with", true,
         {{'a', "a", 0, 0, 20}, {'a', "a", 20, 0, 30}, {'b', "b", 50, 0, 20}}, {{0, 3, 1.0}}, {200},
         "L100,200 F0 [6161] M50,0 [62] "},
    };
    for (const placing_case &each : cases) {
        SCOPED_TRACE(each.name);
        pdf_font_set fonts;
        font_resources known;
        text_place_state state;
        recording_syntax syntax;
        const text_layout layout = layout_of(font, each);
        for (long baseline : each.baselines)
            place_text(syntax, state, fonts, known, font, layout, 100, baseline, 0);
        EXPECT_EQ(syntax.log, each.want);
    }
}

/* A face's 257th glyph is the first of its second code page: another shown font, so
 * the run's string ends there, its codes those of the first page in turn. */
TEST(PlaceText, AGlyphOnTheNextCodePageStartsAString)
{
    realized_font font;
    font.faces = {match_face("DejaVu Sans", 80, 0)};
    ASSERT_NE(font.faces[0], nullptr);
    font.y_size = font.x_size = 40;
    /* Cyrillic and what follows it, letters beyond Latin-1 each with a glyph of its own. */
    std::vector<std::string> texts;
    std::vector<uint32_t> characters;
    std::vector<uint32_t> seen;
    for (uint32_t c = 0x400; characters.size() < 257 && c < 0x800; c++) {
        const uint32_t glyph = face_glyph_index(*font.faces[0], c);
        bool again = glyph == 0;
        for (uint32_t before : seen)
            again = again || before == glyph;
        if (again)
            continue;
        seen.push_back(glyph);
        characters.push_back(c);
        pdf_text utf8;
        utf8 << static_cast<char>(0xC0 | c >> 6) << static_cast<char>(0x80 | (c & 0x3F));
        texts.emplace_back(utf8.data(), utf8.size());
    }
    ASSERT_EQ(characters.size(), 257u);
    placing_case each{"", false, {}, {{0, 257, 1.0}}, {200}, ""};
    for (size_t k = 0; k < characters.size(); k++)
        each.glyphs.push_back({characters[k], texts[k].c_str(), static_cast<int>(20 * k), 0, 20});
    pdf_font_set fonts;
    font_resources known;
    text_place_state state;
    recording_syntax syntax;
    const text_layout layout = layout_of(font, each);
    place_text(syntax, state, fonts, known, font, layout, 100, 200, 0);
    /* The first page's codes in turn: 80..ff, the controls, 7f, then printable ASCII. */
    std::string first_page;
    static constexpr char digits[] = "0123456789abcdef";
    auto add = [&](int code) {
        first_page += digits[code >> 4];
        first_page += digits[code & 15];
    };
    for (int code = 0x80; code <= 0xFF; code++)
        add(code);
    for (int code = 0; code < 0x20; code++)
        add(code);
    add(0x7F);
    for (int code = 0x20; code < 0x7F; code++)
        add(code);
    EXPECT_EQ(syntax.log, "L100,200 F0 [" + first_page + "] F1 [00] ");
}

} // namespace
