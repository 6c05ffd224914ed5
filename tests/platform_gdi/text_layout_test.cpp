/* Tests of the text layout every device draws from: glyphs in runs of one face at
 * the whole-dot advances GetTextExtent measures, and the text each extracts as. */
#include "platform/gdi/font_face.h"
#include "platform/gdi/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct layout_row {
    const char *what;        /* the case */
    const char *face;        /* the face asked for */
    std::string drawn;       /* the bytes of the TextOut */
    int extra;               /* character extra, dots */
    size_t glyphs;           /* expected glyphs */
    size_t runs;             /* expected runs of one face */
    std::string text;        /* expected cluster text, UTF-8 */
};

class TextLayout : public ::testing::TestWithParam<layout_row> {};

/* The UTF-8 form of a code point. */
std::string utf8_text(uint32_t point)
{
    std::string text;
    append_utf8(text, point);
    return text;
}

TEST_P(TextLayout, GlyphsAtTheMeasuredAdvancesWithTheirText)
{
    const layout_row &row = GetParam();
    logical_font asked;
    asked.height = 100;
    asked.face = row.face;
    std::shared_ptr<realized_font> font = realize_font(asked, 600);
    ASSERT_FALSE(font->faces.empty()) << "no face at all for " << row.face;
    text_layout layout;
    /* A layout left from an earlier call is emptied. */
    lay_out_text(*font, "left over", 9, 0, layout);
    lay_out_text(*font, row.drawn.data(), static_cast<int>(row.drawn.size()), row.extra, layout);

    EXPECT_EQ(layout.glyphs.size(), row.glyphs);
    EXPECT_EQ(layout.runs.size(), row.runs);
    EXPECT_EQ(layout.text, row.text);
    EXPECT_EQ(layout.width, font_text_width(*font, row.drawn.data(), static_cast<int>(row.drawn.size()), row.extra));
    uint32_t covered = 0;
    for (size_t r = 0; r < layout.runs.size(); r++) {
        const glyph_run &run = layout.runs[r];
        EXPECT_EQ(run.first, covered) << "run " << r;
        EXPECT_GT(run.count, 0u) << "run " << r;
        if (r > 0) {
            EXPECT_NE(run.face, layout.runs[r - 1].face) << "run " << r << " continues the face before it";
        }
        covered += run.count;
    }
    EXPECT_EQ(covered, layout.glyphs.size());
    int32_t pen = 0;
    uint32_t text_at = 0;
    for (size_t k = 0; k < layout.glyphs.size(); k++) {
        const placed_glyph &glyph = layout.glyphs[k];
        EXPECT_EQ(glyph.x, pen) << "glyph " << k;
        EXPECT_EQ(glyph.y_offset, 0) << "glyph " << k;
        EXPECT_EQ(glyph.text_at, text_at) << "glyph " << k;
        EXPECT_GT(glyph.text_length, 0u) << "glyph " << k;
        pen += glyph.advance + row.extra;
        text_at += glyph.text_length;
    }
    EXPECT_EQ(pen, layout.width);
    EXPECT_EQ(text_at, layout.text.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, TextLayout, ::testing::Values(
    /* what, face, drawn, extra, glyphs, runs, text */
    layout_row{"ASCII", "DejaVu Sans", "Hello, world", 0, 12, 1, "Hello, world"},
    layout_row{"character extra", "DejaVu Sans", "a b", 7, 3, 1, "a b"},
    layout_row{"Windows-1252 bytes", "DejaVu Serif", "\x93" "caf\xe9\x94 \x80", 8, 8, 1,
               "\xE2\x80\x9C" "caf\xC3\xA9\xE2\x80\x9D \xE2\x82\xAC"},
    layout_row{"UTF-8 sequences", "DejaVu Serif", "\xCE\xB1\xCE\xB2 \xC5\x93", 0, 4, 1,
               "\xCE\xB1\xCE\xB2 \xC5\x93"},
    layout_row{"controls and undefined bytes read back as U+FFFD", "DejaVu Sans", "a\x01" "b\x81", 0, 4, 1,
               "a\xEF\xBF\xBD" "b\xEF\xBF\xBD"},
    layout_row{"a fallback face is a run of its own", "DejaVu Sans", "x \xE4\xB8\xAD\xE6\x96\x87 y", 0, 6, 3,
               "x \xE4\xB8\xAD\xE6\x96\x87 y"},
    layout_row{"blanks after letters of a fallback face stay in its run", "DejaVu Sans",
               "\xE4\xB8\xAD \xE6\x96\x87 x", 3, 5, 2, "\xE4\xB8\xAD \xE6\x96\x87 x"},
    layout_row{"UTF-8 sequences met again", "DejaVu Serif", "\xCE\xB1\xCE\xB2\xCE\xB1\xCE\xB2 \xCE\xB1\xCE\xB2", 2, 7, 1,
               "\xCE\xB1\xCE\xB2\xCE\xB1\xCE\xB2 \xCE\xB1\xCE\xB2"},
    layout_row{"a Windows-1252 byte after sequences met again", "DejaVu Serif",
               "\xCE\xB1\xCE\xB1\x93\xCE\xB1\xCE\xB1", 0, 5, 1, "\xCE\xB1\xCE\xB1\xE2\x80\x9C\xCE\xB1\xCE\xB1"},
    layout_row{"sequences met again in a fallback face and out of it", "DejaVu Sans",
               "\xE4\xB8\xAD\xE4\xB8\xAD\xCE\xB1\xCE\xB1\xE4\xB8\xAD\xE4\xB8\xAD", 0, 6, 3,
               "\xE4\xB8\xAD\xE4\xB8\xAD\xCE\xB1\xCE\xB1\xE4\xB8\xAD\xE4\xB8\xAD"},
    layout_row{"nothing", "DejaVu Sans", "", 5, 0, 0, ""}));

TEST(TextLayout, EveryCharacterMetAgainIsDrawnWithItsOwnGlyph)
{
    // Two- and three-byte characters, many of one lead byte and many alike but
    // for their last byte, among bytes that begin a sequence and do not finish
    // it and a C1 control: laid out three times over in one font (the glyphs of
    // most known by then), each glyph is its character's in its run's face and
    // says its text.
    logical_font asked;
    asked.height = 100;
    asked.face = "DejaVu Sans";
    std::shared_ptr<realized_font> font = realize_font(asked, 600);
    ASSERT_FALSE(font->faces.empty());
    std::string line;
    std::vector<uint32_t> points;
    auto add = [&](uint32_t point) {
        if (!glyph_of(*font, point).plain)
            return;   // a mark, or none of the faces has it: shaped
        line += utf8_text(point);
        points.push_back(point);
    };
    for (uint32_t point = 0x0400; point < 0x0500; point++)     // Cyrillic: two bytes, one lead for 64
        add(point);
    for (uint32_t point = 0x4E00; point < 0x4F00; point++)     // CJK: three bytes, from a fallback face
        add(point);
    for (uint32_t point = 0x2500; point < 0x2580; point++)     // box drawing: three bytes
        add(point);
    line += "\xC2\x80\xC2\x80 \xD0 \xE4\xB8 ";                 // U+0080 twice, then Windows-1252 bytes
    for (uint32_t point : {0x80u, 0x80u, 0x20u, 0xD0u, 0x20u, 0xE4u, 0xB8u, 0x20u})
        points.push_back(point);
    for (uint32_t point = 0x0400; point < 0x0500; point += 3)
        add(point);
    ASSERT_GT(points.size(), 600u);
    for (int pass = 0; pass < 3; pass++) {
        text_layout layout;
        lay_out_text(*font, line.data(), static_cast<int>(line.size()), 0, layout);
        ASSERT_FALSE(layout.shaped);
        ASSERT_EQ(layout.glyphs.size(), points.size()) << "pass " << pass;
        for (const glyph_run &run : layout.runs) {
            for (uint32_t k = run.first; k < run.first + run.count; k++) {
                const placed_glyph &glyph = layout.glyphs[k];
                const font_glyph &entry = glyph_of(*font, points[k]);
                if (points[k] == ' ' && run.face != entry.face) {
                    // A blank after letters of a fallback face is that face's.
                    EXPECT_EQ(glyph.glyph, blank_glyph(*font, run.face)) << "pass " << pass << ", character " << k;
                } else {
                    EXPECT_EQ(run.face, entry.face) << "pass " << pass << ", character " << k;
                    EXPECT_EQ(glyph.glyph, entry.glyph) << "pass " << pass << ", character " << k;
                }
                EXPECT_EQ(glyph.advance, entry.advance) << "pass " << pass << ", character " << k;
                const uint32_t shown = points[k] >= 0x80 && points[k] < 0xA0 ? 0xFFFD : points[k];
                EXPECT_EQ(layout.text.substr(glyph.text_at, glyph.text_length), utf8_text(shown))
                    << "pass " << pass << ", character " << k;
            }
        }
    }
}

/* Text after characters known already in a run is laid out in line, ASCII and
 * blanks included; every byte sequence there must come out as the general path
 * lays it out: one glyph a character as decode_char reads the bytes (a valid
 * UTF-8 sequence one character, any other byte one of Windows-1252), the
 * character's own glyph in its run's face (a blank after letters of a fallback
 * face that face's), at the running sum of the advances, with its own text. */
struct known_run_row {
    const char *what;        /* the case */
    const char *before;      /* characters known already, opening the run the bytes follow */
    const char *after;       /* what follows the bytes */
};

class TextAfterKnownCharacters : public ::testing::TestWithParam<known_run_row> {};

TEST_P(TextAfterKnownCharacters, EveryByteSequenceIsReadAsDecodeCharReadsIt)
{
    const known_run_row &row = GetParam();
    logical_font asked;
    asked.height = 100;
    asked.face = "DejaVu Sans";
    std::shared_ptr<realized_font> font = realize_font(asked, 600);
    ASSERT_FALSE(font->faces.empty());
    const unsigned char follows[] = {0x20, 0x41, 0x80, 0x9F, 0xA0, 0xBF, 0xC0};
    const int extra = 3;
    int compared = 0;
    for (int lead = 1; lead < 256; lead++)
        for (unsigned char second : follows)
            for (unsigned char third : follows)
                for (int n = 1; n <= 3; n++) {
                    std::string line = row.before;
                    const char bytes[3] = {static_cast<char>(lead), static_cast<char>(second),
                                           static_cast<char>(third)};
                    line.append(bytes, static_cast<size_t>(n));
                    line += row.after;
                    /* The characters as decode_char reads them, each looked up now. */
                    std::vector<uint32_t> points;
                    bool plain = true;
                    for (int at = 0; at < static_cast<int>(line.size());) {
                        uint32_t point = 0;
                        at += decode_char(line.data() + at, static_cast<int>(line.size()) - at, &point);
                        points.push_back(point);
                        plain = plain && glyph_of(*font, point).plain;
                    }
                    if (!plain)
                        continue;   // shaped, not laid out here
                    text_layout layout;
                    lay_out_text(*font, line.data(), static_cast<int>(line.size()), extra, layout);
                    const std::string where = std::string(row.what) + ", bytes " + std::to_string(lead) + " " +
                                              std::to_string(second) + " " + std::to_string(third) + " of " +
                                              std::to_string(n);
                    ASSERT_FALSE(layout.shaped) << where;
                    ASSERT_EQ(layout.glyphs.size(), points.size()) << where;
                    int32_t pen = 0;
                    uint32_t text_at = 0;
                    uint32_t covered = 0;
                    for (const glyph_run &run : layout.runs) {
                        ASSERT_EQ(run.first, covered) << where;
                        covered += run.count;
                        for (uint32_t k = run.first; k < run.first + run.count && k < points.size(); k++) {
                            const placed_glyph &glyph = layout.glyphs[k];
                            const font_glyph &entry = glyph_of(*font, points[k]);
                            if (points[k] == ' ' && run.face != entry.face) {
                                EXPECT_EQ(glyph.glyph, blank_glyph(*font, run.face)) << where << ", character " << k;
                            } else {
                                EXPECT_EQ(run.face, entry.face) << where << ", character " << k;
                                EXPECT_EQ(glyph.glyph, entry.glyph) << where << ", character " << k;
                            }
                            EXPECT_EQ(glyph.x, pen) << where << ", character " << k;
                            EXPECT_EQ(glyph.advance, entry.advance) << where << ", character " << k;
                            const bool control = points[k] < 0x20 || points[k] == 0x7F ||
                                                 (points[k] >= 0x80 && points[k] < 0xA0);
                            EXPECT_EQ(glyph.text_at, text_at) << where << ", character " << k;
                            EXPECT_EQ(layout.text.substr(glyph.text_at, glyph.text_length),
                                      utf8_text(control ? 0xFFFD : points[k]))
                                << where << ", character " << k;
                            pen += glyph.advance + extra;
                            text_at += glyph.text_length;
                        }
                    }
                    ASSERT_EQ(covered, layout.glyphs.size()) << where;
                    EXPECT_EQ(layout.width, pen) << where;
                    EXPECT_EQ(text_at, layout.text.size()) << where;
                    compared++;
                }
    /* Most sequences are laid out, not shaped. */
    EXPECT_GT(compared, 255 * 7 * 7 * 3 / 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextAfterKnownCharacters, ::testing::Values(
    /* what, before, after */
    known_run_row{"after Cyrillic of the first face", "\xD0\xB4\xD0\xB4", "\xD0\xB4 x"},
    known_run_row{"after CJK of a fallback face", "\xE4\xB8\xAD\xE4\xB8\xAD", " \xE4\xB8\xAD"},
    known_run_row{"after box drawing, then a blank and a fallback face", "\xE2\x94\x80",
                  " \xE4\xB8\xAD \xD0\xB4"}));

/* The layout decodes text in line; it must read every byte sequence as decode_char
 * does (a valid UTF-8 sequence one character, any other byte one of Windows-1252):
 * each lead byte followed by the continuation bytes at the edges of the ranges that
 * tell overlong forms, surrogates and values past U+10FFFF from valid ones, cut at
 * every length. */
TEST(NextChar, ReadsEveryByteSequenceAsDecodeChar)
{
    const unsigned char follows[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
    int compared = 0;
    for (int lead = 0; lead < 256; lead++)
        for (unsigned char second : follows)
            for (unsigned char third : follows)
                for (unsigned char fourth : {0x41, 0x80, 0xBF, 0xC0})
                    for (int n = 1; n <= 4; n++) {
                        const char bytes[4] = {static_cast<char>(lead), static_cast<char>(second),
                                               static_cast<char>(third), static_cast<char>(fourth)};
                        uint32_t want = 0;
                        uint32_t got = 0;
                        const int want_length = decode_char(bytes, n, &want);
                        const int got_length = next_char(bytes, n, got);
                        ASSERT_EQ(got_length, want_length) << std::hex << lead << ' ' << int(second) << ' '
                                                           << int(third) << ' ' << int(fourth) << " n=" << n;
                        ASSERT_EQ(got, want) << std::hex << lead << ' ' << int(second) << ' ' << int(third) << ' '
                                             << int(fourth) << " n=" << n;
                        compared++;
                    }
    EXPECT_EQ(compared, 256 * 11 * 11 * 4 * 4);
}

} // namespace
