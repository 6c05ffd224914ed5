/* Tests of the layout of text that needs shaping, on real faces: every cluster
 * keeps exactly the cells of its characters (the grid), what is measured is what
 * is laid out, right-to-left text is in display order while each glyph carries the
 * text it shows, and plain text still takes the advances alone. */
#include "platform/gdi/text_layout.h"
#include "platform/gdi/text_shaping.h"
#include "platform/kernel/text_columns.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <span>
#include <string>
#include <vector>

namespace {

constexpr int printer_dpi = 600;

/* A body font of 60 x 100 dots in the face, as a job's fonts are made. */
std::shared_ptr<realized_font> grid_font(const char *face)
{
    logical_font wanted;
    wanted.height = 100;
    wanted.width = 60;
    wanted.face = face;
    return realize_font(wanted, printer_dpi);
}

/* The columns of the text, as a terminal counts them. */
int columns_of(const std::string &text)
{
    int columns = 0;
    for (int at = 0; at < static_cast<int>(text.size());) {
        uint32_t point = 0;
        at += decode_char(text.data() + at, static_cast<int>(text.size()) - at, &point);
        columns += code_point_columns(point);
    }
    return columns;
}

struct shaping_row {
    const char *what;
    std::string text;
    bool shaped;              /* laid out by HarfBuzz and FriBidi */
    std::string display;      /* the glyphs' texts in drawing order; empty: not checked */
};

void PrintTo(const shaping_row &row, std::ostream *out) { *out << row.what; }

// case, text, shaped, the glyphs' texts in drawing order
const shaping_row shaping_rows[] = {
    {"ascii", "grid text", false, "grid text"},
    {"latin nfc", "caf\xC3\xA9", false, "caf\xC3\xA9"},
    {"latin nfd: the mark is shaped onto its base", "cafe\xCC\x81", true, "cafe\xCC\x81"},
    {"greek and cyrillic", "\xCE\xB1\xCE\xB2 \xD0\xB6", false, "\xCE\xB1\xCE\xB2 \xD0\xB6"},
    {"cjk", "\xE6\x97\xA5\xE6\x9C\xAC" "ab", false, "\xE6\x97\xA5\xE6\x9C\xAC" "ab"},
    {"hebrew runs right to left", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", true, "\xD7\x9D\xD7\x95\xD7\x9C\xD7\xA9"},
    {"hebrew first: the line runs right to left", "\xD7\x90\xD7\x91 ab", true, "ab \xD7\x91\xD7\x90"},
    {"latin first: hebrew inside it", "ab \xD7\x90\xD7\x91 c", true, "ab \xD7\x91\xD7\x90 c"},
    {"digits in hebrew stay left to right", "\xD7\x90 12", true, "12 \xD7\x90"},
    {"hebrew between latin letters 1024 code points below it: each keeps its direction",
     "\xC7\x90\xC7\x91 \xD7\x90\xD7\x91 \xC7\x90\xC7\x91", true, "\xC7\x90\xC7\x91 \xD7\x91\xD7\x90 \xC7\x90\xC7\x91"},
    {"lam-alef: one glyph, its text in display order", "\xD9\x84\xD8\xA7", true, "\xD8\xA7\xD9\x84"},
    {"arabic with harakat", "\xD9\x85\xD9\x8E\xD8\xB1", true, ""},
    {"symbols from a fallback face", "\xE2\x98\x83\xE2\x98\x85 \xF0\x9F\x98\x80", false, ""},
    {"zero-width joiner sequence", "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB", true, ""},
    {"box drawing", "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90", false, ""},
    {"a character no face has", "a\xF3\xB0\x80\x80" "b", true, "a\xF3\xB0\x80\x80" "b"},
    {"a cut sequence after a mark: each byte a character", "e\xCC\x81\xE2\x82", true, "e\xCC\x81\xC3\xA2\xE2\x80\x9A"},
    {"a word met twice in a line: the second keeps its own texts", "e\xCC\x81\x7F\xE2\x82 e\xCC\x81\x7F\xE2\x82",
     true, "e\xCC\x81\xEF\xBF\xBD\xC3\xA2\xE2\x80\x9A e\xCC\x81\xEF\xBF\xBD\xC3\xA2\xE2\x80\x9A"},
    {"brackets inside a word read whole pair up (the bidirectional pairing rule)",
     "\xD7\x90 (a\xC3\xA9) b", true, "b )a\xC3\xA9( \xD7\x90"},
    {"brackets inside a word of ascii pair up", "\xD7\x90 (ab) c", true, "c )ab( \xD7\x90"},
    {"a sequence of a narrower second byte", "a\xED\x9F\xBF\xED\xA0\x80\xCC\x81", true,
     "a\xED\x9F\xBF\xC3\xAD\xC2\xA0\xE2\x82\xAC\xCC\x81"},
};

class TextShaping : public ::testing::TestWithParam<shaping_row> {};

TEST_P(TextShaping, ClustersKeepTheirCellsAndGlyphsTheirText)
{
    const shaping_row &row = GetParam();
    std::shared_ptr<realized_font> font = grid_font("DejaVu Sans Mono");
    ASSERT_FALSE(font->faces.empty());
    ASSERT_TRUE(font->fixed_pitch);
    text_layout laid;
    lay_out_text(*font, row.text.data(), static_cast<int>(row.text.size()), 0, laid);
    EXPECT_EQ(laid.shaped, row.shaped);
    // Measured is laid out, and the grid: every column is the average width.
    EXPECT_EQ(laid.width, font_text_width(*font, row.text.data(), static_cast<int>(row.text.size()), 0));
    EXPECT_EQ(laid.width, static_cast<long>(columns_of(row.text)) * font->average_width);
    std::string display;
    long cells = 0;
    long end_of_last = 0;
    for (const glyph_run &run : laid.runs) {
        const loaded_face &face = *font->faces[run.face];
        for (uint32_t k = run.first; k < run.first + run.count; k++) {
            const placed_glyph &glyph = laid.glyphs[k];
            display += laid.text.substr(glyph.text_at, glyph.text_length);
            if (glyph.advance == 0)
                continue;
            // A cluster's cells follow the one before it, and its glyph stays inside them.
            EXPECT_EQ(glyph.x, end_of_last) << "glyph " << glyph.glyph;
            double drawn = face_glyph_advance(face, glyph.glyph) * font->x_size / face.units_per_em * run.x_scale;
            EXPECT_LE(drawn, glyph.advance + 0.5) << "glyph " << glyph.glyph;
            cells += glyph.advance;
            end_of_last = glyph.x + glyph.advance;
        }
    }
    EXPECT_EQ(cells, laid.width);
    // Each byte of the text is some one glyph's at most: a glyph says its own characters.
    std::vector<int> sayers(laid.text.size(), 0);
    for (const placed_glyph &glyph : laid.glyphs)
        for (uint32_t at = glyph.text_at; at < glyph.text_at + glyph.text_length && at < sayers.size(); at++)
            sayers[at]++;
    for (size_t at = 0; at < sayers.size(); at++)
        EXPECT_LE(sayers[at], 1) << "byte " << at << " of the text";
    if (!row.display.empty()) {
        EXPECT_EQ(display, row.display);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, TextShaping, ::testing::ValuesIn(shaping_rows), [](const auto &row_info) {
    std::string name;
    for (char c : std::string(row_info.param.what))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

TEST(TextShaping, JoinedLettersFillTheirCells)
{
    // Arabic from a proportional fallback face in a monospaced grid: each joined
    // letter is stretched to its cell, so the joins meet.
    std::shared_ptr<realized_font> font = grid_font("Liberation Mono");
    ASSERT_TRUE(font->fixed_pitch);
    const std::string text = "\xD8\xB3\xD9\x84\xD9\x85";
    text_layout laid;
    lay_out_text(*font, text.data(), static_cast<int>(text.size()), 0, laid);
    ASSERT_EQ(laid.glyphs.size(), 3u);
    for (const glyph_run &run : laid.runs) {
        const loaded_face &face = *font->faces[run.face];
        for (uint32_t k = run.first; k < run.first + run.count; k++) {
            const placed_glyph &glyph = laid.glyphs[k];
            double drawn = face_glyph_advance(face, glyph.glyph) * font->x_size / face.units_per_em * run.x_scale;
            EXPECT_NEAR(drawn, glyph.advance, 0.01 * glyph.advance + 0.5) << "glyph " << glyph.glyph;
        }
    }
}

TEST(TextShaping, WithoutAGridJoinedLettersAreSetTightWithinTheirCells)
{
    // A proportional face: the words of a joining script keep their shaped widths,
    // glyph after glyph, inside the cells the line measures.
    logical_font wanted;
    wanted.height = 100;
    wanted.width = 40;
    wanted.face = "DejaVu Serif";
    std::shared_ptr<realized_font> font = realize_font(wanted, printer_dpi);
    ASSERT_FALSE(font->fixed_pitch);
    const std::string text = "\xD8\xA7\xD9\x84\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 \xD8\xB9\xD9\x84\xD9\x8A\xD9\x83\xD9\x85";
    text_layout laid;
    lay_out_text(*font, text.data(), static_cast<int>(text.size()), 0, laid);
    EXPECT_EQ(laid.width, font_text_width(*font, text.data(), static_cast<int>(text.size()), 0));
    int32_t next = -1;
    for (const placed_glyph &glyph : laid.glyphs) {
        EXPECT_GE(glyph.x, 0);
        EXPECT_LE(glyph.x + glyph.advance, laid.width);
        if (next >= 0) {
            EXPECT_NEAR(glyph.x, next, 1) << "a gap or an overlap before glyph " << glyph.glyph;
        }
        next = glyph.x + glyph.advance;
    }
    for (const glyph_run &run : laid.runs)
        EXPECT_EQ(run.x_scale, 1.0) << "letters stretched in a run of face " << run.face;
}

TEST(TextShaping, ExtraSpacingFollowsCharactersThatTakeAColumn)
{
    std::shared_ptr<realized_font> font = grid_font("DejaVu Sans Mono");
    const std::string text = "e\xCC\x81x";
    text_layout laid;
    lay_out_text(*font, text.data(), static_cast<int>(text.size()), 7, laid);
    EXPECT_EQ(laid.width, 2L * (font->average_width + 7));
    EXPECT_EQ(laid.width, font_text_width(*font, text.data(), static_cast<int>(text.size()), 7));
}

/* A layout as text, every field of every glyph and run, to compare two. */
std::string layout_fields(const text_layout &laid)
{
    std::string fields = "width " + std::to_string(laid.width) + "\n";
    for (const glyph_run &run : laid.runs)
        fields += "run " + std::to_string(run.face) + " " + std::to_string(run.first) + " " +
                  std::to_string(run.count) + " " + std::to_string(run.x_scale) + "\n";
    for (const placed_glyph &glyph : laid.glyphs)
        fields += std::to_string(glyph.glyph) + " " + std::to_string(glyph.x) + " " + std::to_string(glyph.y_offset) +
                  " " + std::to_string(glyph.advance) + " " + std::to_string(glyph.text_at) + " [" +
                  laid.text.substr(glyph.text_at, glyph.text_length) + "]\n";
    return fields + laid.text;
}

/* Lays out each line alone with nothing kept, then all of them one after another,
 * passes times over: expects each line every time as it was laid out alone. */
void expect_each_line_laid_out_as_alone(realized_font &font, std::span<const std::string> lines, int passes,
                                        const std::string &label)
{
    auto lay_out = [&](const std::string &line) {
        text_layout laid;
        lay_out_text(font, line.data(), static_cast<int>(line.size()), 0, laid);
        EXPECT_TRUE(laid.shaped) << label << ": " << line;
        return layout_fields(laid);
    };
    std::vector<std::string> alone;
    for (const std::string &line : lines) {
        forget_shaped_words();
        alone.push_back(lay_out(line));
    }
    forget_shaped_words();
    for (int pass = 0; pass < passes; pass++)
        for (size_t at = 0; at < lines.size(); at++)
            EXPECT_EQ(lay_out(lines[at]), alone[at]) << label << ", pass " << pass << ": line " << at << " " << lines[at];
}

TEST(TextShaping, AWordLaidOutBeforeIsLaidOutAsAfreshInEveryFontAndLine)
{
    // The same words in faces, sizes and spacings of their own, in lines of both
    // directions, next to letters of another direction and as a line's first and
    // last word: laid out again among the others, each line is what it was laid
    // out alone with nothing kept.
    struct font_case {
        const char *face;
        int height, width;  // dots
        int extra;          // dots after every character that takes a column
    };
    const font_case fonts[] = {
        {"DejaVu Sans Mono", 100, 60, 0},
        {"DejaVu Sans Mono", 50, 30, 0},
        {"DejaVu Sans Mono", 100, 60, 7},
        {"Liberation Mono", 100, 60, 0},
        {"DejaVu Serif", 100, 40, 0},
    };
    const std::string lines[] = {
        "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D",            // hebrew, right to left
        "ab \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D cd",                                        // the same word in latin
        "ab\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D" "cd",                                        // at both edges of its run
        "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 12 cafe\xCC\x81",                              // digits and latin in hebrew
        "cafe\xCC\x81 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D",                                 // latin with a mark first
        "\xD8\xA7\xD9\x84\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 \xD8\xB9\xD9\x84\xD9\x8A\xD9\x83\xD9\x85",  // arabic
        "x \xD8\xB9\xD9\x84\xD9\x8A\xD9\x83\xD9\x85 \xD9\x84\xD8\xA7 y",               // arabic in latin, lam-alef
        "\xD9\x85\xD9\x8E\xD8\xB1 \xE2\x80\x8D \xD9\x85\xD9\x8E\xD8\xB1",             // a word of a joiner alone
        "\xD7\x90 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\x91",                             // a hebrew word between blanks
        "\xE2\x80\xAD\xD7\x90 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\x91\xE2\x80\xAC",     // the same forced left to right
        "\xD8\xB9\xD9\x84\xD9\x8A\xD9\x83\xD9\x85",                                      // an arabic word alone: both edges
        "\xD8\xB9\xD9\x84\xD9\x8A\xD9\x83\xD9\x85 \xD8\xB9\xD9\x84\xD9\x8A\xD9\x83\xD9\x85",   // twice, each at one edge
    };
    std::vector<std::shared_ptr<realized_font>> realized;
    for (const font_case &font : fonts) {
        logical_font wanted;
        wanted.height = font.height;
        wanted.width = font.width;
        wanted.face = font.face;
        realized.push_back(realize_font(wanted, printer_dpi));
        ASSERT_FALSE(realized.back()->faces.empty()) << font.face;
    }
    auto lay_out = [&](size_t font, const std::string &line) {
        text_layout laid;
        lay_out_text(*realized[font], line.data(), static_cast<int>(line.size()), fonts[font].extra, laid);
        EXPECT_TRUE(laid.shaped) << line;
        return layout_fields(laid);
    };
    std::vector<std::string> alone;
    for (size_t font = 0; font < std::size(fonts); font++) {
        for (const std::string &line : lines) {
            forget_shaped_words();
            alone.push_back(lay_out(font, line));
        }
    }
    forget_shaped_words();
    for (int pass = 0; pass < 2; pass++) {
        size_t at = 0;
        for (size_t font = 0; font < std::size(fonts); font++) {
            for (const std::string &line : lines) {
                EXPECT_EQ(lay_out(font, line), alone[at])
                    << "pass " << pass << ", " << fonts[font].face << " " << fonts[font].height << " extra "
                    << fonts[font].extra << ": " << line;
                at++;
            }
        }
    }
}

TEST(TextShaping, ALineIsLaidOutAlikeWhateverWasLaidOutBeforeIt)
{
    // Plain and shaped lines, each laid out after each of them in one font: what
    // came before (a line that was shaped, or not) changes nothing.
    const std::string lines[] = {
        "plain ascii 12",
        "a control \x01 character",                                       // drawn as the missing glyph: shaped
        "\xCE\xB1\xCE\xB2 \xD0\xB6 caf\xC3\xA9",                        // plain letters beyond ASCII
        "na\xC3\xAFve cafe\xCC\x81",                                        // a mark after plain letters
        "12: \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D",  // a number, then hebrew
        "\xD8\xB9\xD9\x84\xD9\x8A\xD9\x83\xD9\x85 x",                        // arabic first
    };
    std::shared_ptr<realized_font> font = grid_font("DejaVu Sans Mono");
    ASSERT_FALSE(font->faces.empty());
    auto lay_out = [&](const std::string &line) {
        text_layout laid;
        lay_out_text(*font, line.data(), static_cast<int>(line.size()), 0, laid);
        return layout_fields(laid) + (laid.shaped ? " shaped" : " plain");
    };
    for (const std::string &line : lines)
        lay_out(line);
    for (const std::string &line : lines) {
        lay_out("x");
        const std::string after_plain = lay_out(line);
        for (const std::string &before : lines) {
            lay_out(before);
            EXPECT_EQ(lay_out(line), after_plain) << "after " << before << ": " << line;
        }
    }
}

TEST(TextShaping, ALineOfMoreWordsThanTheStoreKeepsIsLaidOutAsItsWordsWereShaped)
{
    // 20,000 hebrew words of four letters, each of its own: the store takes more
    // words in one line than it has places for at first, and the line laid out
    // again from it is the line as shaped.
    const char *letters[] = {"\xD7\x90", "\xD7\x91", "\xD7\x92", "\xD7\x93", "\xD7\x94", "\xD7\x95",
                             "\xD7\x96", "\xD7\x97", "\xD7\x98", "\xD7\x99", "\xD7\x9B", "\xD7\x9C",
                             "\xD7\x9E", "\xD7\xA0", "\xD7\xA1", "\xD7\xA2", "\xD7\xA4", "\xD7\xA6",
                             "\xD7\xA7", "\xD7\xA8", "\xD7\xA9"};
    const size_t count = std::size(letters);
    std::string line;
    for (size_t word = 0; word < 20000; word++) {
        if (word > 0)
            line += ' ';
        for (size_t letter = 0, rest = word; letter < 4; letter++, rest /= count)
            line += letters[rest % count];
    }
    std::shared_ptr<realized_font> font = grid_font("DejaVu Sans Mono");
    ASSERT_FALSE(font->faces.empty());
    auto lay_out = [&](const std::string &text) {
        text_layout laid;
        lay_out_text(*font, text.data(), static_cast<int>(text.size()), 0, laid);
        EXPECT_TRUE(laid.shaped);
        return layout_fields(laid);
    };
    forget_shaped_words();
    const std::string shaped = lay_out(line);
    EXPECT_EQ(lay_out(line), shaped);
    const std::string short_line = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";
    const std::string after = lay_out(short_line);
    forget_shaped_words();
    EXPECT_EQ(lay_out(short_line), after);
}

TEST(TextShaping, WordsMetOnceAreLaidOutAsWordsMetAgainAndFound)
{
    // Lines of words of their own (each met in one line only): long words, then
    // short ones, in both directions, of scripts split into runs inside a word
    // and with marks, so that each line's words are laid out in memory the line
    // before used for others. Laid out one after another, again, and a third time,
    // each line is what it was laid out alone with nothing kept, in a grid face
    // and in a proportional one (joined letters set tight).
    const std::string lines[] = {
        "\xD8\xA7\xD9\x84\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85\xD8\xB9\xD9\x84\xD9\x8A\xD9\x83\xD9\x85"
        " \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D\xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D",            // long arabic, long hebrew
        "\xD9\x84\xD8\xA7 \xD7\x90",                                                             // short ones: lam-alef, alef
        "\xCE\xB1\xD8\xA8\xCE\xB3\xD0\xB4 \xD1\x84\xD8\xAA\xCE\xB8",                        // greek, arabic, cyrillic in one word
        "\xD0\xBC\xD0\xB8\xCC\x81\xD1\x80 \xD8\xB3\xD9\x8E\xD9\x84\xD8\xA7\xD9\x85",        // a mark in cyrillic and in arabic
        "\xD7\x91 \xD8\xAC",                                                                       // one letter each
    };
    for (const char *face : {"DejaVu Sans Mono", "DejaVu Serif"}) {
        std::shared_ptr<realized_font> font = grid_font(face);
        ASSERT_FALSE(font->faces.empty()) << face;
        expect_each_line_laid_out_as_alone(*font, lines, 3, face);
    }
}

TEST(TextShaping, ARunDrawnAgainAsItWasKeptIsTheRunLaidOutAnew)
{
    // Shaped runs met again at other pens, after and before other runs, at the
    // line's edges and inside it, next to other characters, in other directions
    // and spacings: laid out five times over in turn (kept from the second, drawn
    // from what was kept after that), each line is what it was laid out alone
    // with nothing kept, in a grid face and in a proportional one.
    struct run_row {
        const char *what;
        std::string line;
        int extra;            // dots after every character that takes a column
    };
    const std::string hebrew = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D";
    const std::string arabic = "\xD8\xA7\xD9\x84\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 \xD8\xB9\xD9\x84\xD9\x8A\xD9\x83\xD9\x85";
    const std::string marked = "cafe\xCC\x81 nai\xCC\x88ve";
    const std::string greek = "\xCE\xB1\xCE\xB2\xCC\x81";
    // case, line, extra spacing
    const run_row rows[] = {
        {"hebrew alone: both edges", hebrew, 0},
        {"hebrew after a number", "7: " + hebrew, 0},
        {"hebrew after a longer number: another pen", "1234: " + hebrew, 0},
        {"hebrew inside latin", "ab " + hebrew + " cd", 0},
        {"hebrew inside latin, spaced", "ab " + hebrew + " cd", 5},
        {"hebrew before arabic", hebrew + " " + arabic, 0},
        {"arabic, a scale a cluster", arabic, 0},
        {"arabic after hebrew", "x " + hebrew + " " + arabic, 0},
        {"marks in latin after a number", "12: " + marked, 0},
        {"marks in latin, then greek with a mark: one face and scale", marked + " " + greek, 0},
        {"greek with a mark after hebrew", hebrew + " " + greek, 0},
        {"greek with a mark first", greek + " " + marked, 0},
        {"latin before hebrew, in hebrew", "\xD7\x90 " + marked + " " + hebrew, 0},
        {"hebrew forced left to right", "\xE2\x80\xAD" + hebrew + "\xE2\x80\xAC", 0},
        {"marks in latin forced right to left", "\xE2\x80\xAE" + marked + "\xE2\x80\xAC", 0},
        {"marks in latin forced right to left in hebrew", "\xD7\x90 \xE2\x80\xAE" + marked + "\xE2\x80\xAC", 0},
        {"marks in latin in hebrew", "\xD7\x90 " + marked, 0},
    };
    for (const char *face : {"DejaVu Sans Mono", "DejaVu Serif"}) {
        std::shared_ptr<realized_font> font = grid_font(face);
        ASSERT_FALSE(font->faces.empty()) << face;
        auto lay_out = [&](const run_row &row) {
            text_layout laid;
            lay_out_text(*font, row.line.data(), static_cast<int>(row.line.size()), row.extra, laid);
            EXPECT_TRUE(laid.shaped) << row.what;
            return layout_fields(laid);
        };
        std::vector<std::string> alone;
        for (const run_row &row : rows) {
            forget_shaped_words();
            alone.push_back(lay_out(row));
        }
        forget_shaped_words();
        for (int pass = 0; pass < 5; pass++)
            for (size_t at = 0; at < std::size(rows); at++)
                EXPECT_EQ(lay_out(rows[at]), alone[at]) << face << ", pass " << pass << ": " << rows[at].what;
    }
}

TEST(TextShaping, EachLetterOfAWordIsDrawnFromTheFaceThatHasIt)
{
    // A word of one script whose middle letter the face lacks (U+1E9E, capital
    // sharp s, from a fallback face), in lines that are shaped: that letter is a
    // run of its own face, its glyph that face's, and the letters either side
    // the first face's.
    struct face_row {
        const char *what;
        std::string line;
    };
    // case, line
    const face_row rows[] = {
        {"in a line of hebrew", "\xD7\x90 a\xE1\xBA\x9E" "b"},
        {"after latin with a mark", "e\xCC\x81 a\xE1\xBA\x9E" "b"},
        {"read again", "e\xCC\x81 a\xE1\xBA\x9E" "b"},
    };
    std::shared_ptr<realized_font> font = grid_font("DejaVu Sans Mono");
    ASSERT_FALSE(font->faces.empty());
    ASSERT_EQ(face_glyph_index(*font->faces[0], 0x1E9E), 0u) << "the first face has the letter: nothing to test";
    for (const face_row &row : rows) {
        text_layout laid;
        lay_out_text(*font, row.line.data(), static_cast<int>(row.line.size()), 0, laid);
        EXPECT_TRUE(laid.shaped) << row.what;
        int found = 0;
        for (const glyph_run &run : laid.runs) {
            for (uint32_t k = run.first; k < run.first + run.count; k++) {
                const placed_glyph &glyph = laid.glyphs[k];
                const std::string said = laid.text.substr(glyph.text_at, glyph.text_length);
                const uint32_t point = said == "\xE1\xBA\x9E" ? 0x1E9E : said == "a" ? 'a' : said == "b" ? 'b' : 0;
                if (point == 0)
                    continue;
                found++;
                EXPECT_EQ(run.face != 0, point == 0x1E9E) << row.what << ": " << said;
                EXPECT_NE(glyph.glyph, 0u) << row.what << ": " << said;
                EXPECT_EQ(glyph.glyph, face_glyph_index(*font->faces[run.face], point)) << row.what << ": " << said;
            }
        }
        EXPECT_EQ(found, 3) << row.what;
    }
}

TEST(TextShaping, LongRunsKeptPastTheStoresRoomAreLaidOutAsAlone)
{
    // Lines of one Hebrew run of 300 characters each, 1000 of them, every one
    // other than the rest: kept on their second sighting, they hold more characters
    // than the store of kept runs takes, so it fills by its characters long before
    // its count of runs and is emptied on the way. Each line, every time, is what
    // it was laid out alone with nothing kept.
    const std::string letters[] = {"\xD7\x90", "\xD7\x91", "\xD7\x92", "\xD7\x93", "\xD7\x94",
                                   "\xD7\x95", "\xD7\x96", "\xD7\x97", "\xD7\x98", "\xD7\x99"};
    std::vector<std::string> lines;
    for (int n = 0; n < 1000; n++) {
        std::string line;
        for (int word = 0; word < 60; word++) {
            /* Words of four letters and a blank, the line's number spelt in the first three. */
            line += letters[n / 100] + letters[n / 10 % 10] + letters[n % 10] + letters[word % 10];
            line += word < 59 ? " " : "";
        }
        lines.push_back(line);
    }
    std::shared_ptr<realized_font> font = grid_font("DejaVu Sans Mono");
    ASSERT_FALSE(font->faces.empty());
    expect_each_line_laid_out_as_alone(*font, lines, 3, "DejaVu Sans Mono");
}

TEST(TextShaping, WordsAlikeButForTheirLastBytesAreEachReadAsThemselves)
{
    // Hebrew words of four, eight and nine letters that differ only in their
    // last letter (eight bytes a step are compared, then the rest), one after
    // the other in a line, at its end and alone: laid out again and again, each
    // line is what it was laid out alone with nothing kept.
    const std::string four = "\xD7\x90\xD7\x91\xD7\x92";            // three letters, then one of its own
    const std::string eight = four + "\xD7\x93\xD7\x94\xD7\x95\xD7\x96";
    const std::string lines[] = {
        four + "\xD7\x97 " + four + "\xD7\x98",
        eight + "\xD7\x97 " + eight + "\xD7\x98 " + eight + "\xD7\x99",
        eight + "\xD7\x97\xD7\x90 " + eight + "\xD7\x97\xD7\x91",
        eight + "\xD7\x98",
        "x " + eight + "\xD7\x99",
        four + "\xD7\x98 " + eight + "\xD7\x97\xD7\x90 x",
    };
    std::shared_ptr<realized_font> font = grid_font("DejaVu Sans Mono");
    ASSERT_FALSE(font->faces.empty());
    expect_each_line_laid_out_as_alone(*font, lines, 4, "DejaVu Sans Mono");
}

} // namespace
