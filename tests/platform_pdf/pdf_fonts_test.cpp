/* Tests of a document's font records and the subsets cut from them: a glyph gets
 * a code of its own for each text it is drawn for, so shaped text reads back; a face's
 * tables of an entry a glyph are zero until set; a resource
 * keeps the advances of the glyphs drawn in it and writes them as its W array; a
 * subset has every glyph drawn with the outline and advance it has in its face,
 * whatever the face's file (one face or a collection, TrueType or CFF outlines),
 * and a face whose file cannot be read gives no subset. */
#include "platform/gdi/font_face.h"
#include "platform/pdf/pdf_fonts.h"
#include "pdf_tools.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>
#include <hb.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

/* The code points of a UTF-8 string. */
std::vector<uint32_t> code_points(const std::string &text)
{
    std::vector<uint32_t> points;
    for (size_t at = 0; at < text.size();)
        points.push_back(pdf_next_code_point(text, at));
    return points;
}

/* A glyph's extents and advance, in font units, as harfbuzz reads them from a font file. */
struct glyph_shape {
    hb_glyph_extents_t extents{};
    hb_position_t advance = 0;
    bool found = false;           /* the font has the glyph's outline */
};

glyph_shape shape_of(hb_font_t *font, uint32_t glyph)
{
    glyph_shape shape;
    shape.found = hb_font_get_glyph_extents(font, glyph, &shape.extents);
    shape.advance = hb_font_get_glyph_h_advance(font, glyph);
    return shape;
}

/* A harfbuzz font over a file's bytes (face index within it). */
hb_font_t *font_of_bytes(const std::string &bytes, unsigned int index)
{
    hb_blob_t *blob = hb_blob_create(bytes.data(), static_cast<unsigned int>(bytes.size()),
                                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t *face = hb_face_create(blob, index);
    hb_blob_destroy(blob);
    hb_font_t *font = hb_font_create(face);
    hb_face_destroy(face);
    return font;
}

std::string file_bytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/* Notes each character of text drawn from the face at its glyph, as the printer devices do. */
void draw_characters(pdf_font_set &fonts, const loaded_face *face, const std::string &text)
{
    const size_t resource = pdf_font_resource_for(fonts, face, 200, 100);
    for (size_t at = 0; at < text.size();) {
        const size_t start = at;
        const uint32_t character = pdf_next_code_point(text, at);
        placed_glyph placed{face_glyph_index(*face, character), 0, 0, 100, static_cast<uint32_t>(start),
                            static_cast<uint32_t>(at - start)};
        pdf_font_use(fonts, *fonts.resources[resource], placed, text);
    }
}

struct subset_row {
    const char *name;
    const char *family;
    const char *text;             /* UTF-8: the characters drawn */
    bool cff;                     /* the face has CFF outlines */
};

void PrintTo(const subset_row &row, std::ostream *out) { *out << row.name; }

class PdfFaceSubset : public ::testing::TestWithParam<subset_row> {};

TEST_P(PdfFaceSubset, HasTheGlyphsDrawnAsTheFaceHasThem)
{
    const subset_row &row = GetParam();
    const loaded_face *face = match_face(row.family, 80, 0);
    ASSERT_NE(face, nullptr) << row.family;
    pdf_font_set fonts;
    draw_characters(fonts, face, row.text);
    ASSERT_EQ(fonts.faces.size(), 1u);
    const pdf_subset subset = pdf_face_subset(*fonts.faces[0]);
    ASSERT_FALSE(subset.file.empty()) << "no subset of " << face->file;
    EXPECT_EQ(subset.cff, row.cff);
    EXPECT_EQ(pdf_face_is_cff(*fonts.faces[0]), row.cff);

    const std::string whole = file_bytes(face->file);
    hb_font_t *original = font_of_bytes(whole, static_cast<unsigned int>(face->index));
    hb_font_t *cut = font_of_bytes(subset.file, 0);
    const unsigned int original_glyphs = hb_face_get_glyph_count(hb_font_get_face(original));
    const unsigned int cut_glyphs = hb_face_get_glyph_count(hb_font_get_face(cut));
    const std::vector<uint32_t> drawn = code_points(row.text);
    uint32_t last_glyph = 0;
    for (uint32_t character : drawn) {
        const uint32_t glyph = face_glyph_index(*face, character);
        last_glyph = std::max(last_glyph, glyph);
        ASSERT_NE(glyph, 0u) << std::hex << character;
        const uint32_t id = subset.glyph_ids.empty() ? glyph : subset.glyph_ids[glyph];
        ASSERT_NE(id, 0u) << "glyph " << glyph << " not in the subset";
        const glyph_shape want = shape_of(original, glyph);
        const glyph_shape got = shape_of(cut, id);
        EXPECT_TRUE(want.found && got.found) << "glyph " << glyph;
        EXPECT_EQ(got.extents.x_bearing, want.extents.x_bearing) << "glyph " << glyph;
        EXPECT_EQ(got.extents.y_bearing, want.extents.y_bearing) << "glyph " << glyph;
        EXPECT_EQ(got.extents.width, want.extents.width) << "glyph " << glyph;
        EXPECT_EQ(got.extents.height, want.extents.height) << "glyph " << glyph;
        EXPECT_EQ(got.advance, want.advance) << "glyph " << glyph;
    }
    /* Renumbered, the subset holds the glyphs drawn and the missing glyph only;
     * else every glyph up to the last one drawn. */
    if (!subset.glyph_ids.empty())
        EXPECT_EQ(cut_glyphs, drawn.size() + 1);
    else
        EXPECT_EQ(cut_glyphs, last_glyph + 1);
    EXPECT_LT(last_glyph, original_glyphs);
    hb_font_destroy(cut);
    hb_font_destroy(original);
}

INSTANTIATE_TEST_SUITE_P(Cases, PdfFaceSubset, ::testing::Values(
    /* name, family, text, cff */
    subset_row{"truetype", "DejaVu Sans", "Az\xD0\xB6\xE2\x98\xBA\xE2\x88\x91", false},
    subset_row{"truetype_large", "Symbola", "\xE2\x98\x95\xF0\x9F\x98\x80\xF0\x9F\x8E\x89", false},
    subset_row{"cff_collection", "Noto Sans CJK SC", "\xE4\xB8\xAD\xE6\x96\x87\xE9\xBE\x99", true}),
    [](const ::testing::TestParamInfo<subset_row> &each) { return std::string(each.param.name); });

/* A face whose file is gone, or is no font, gives no subset (nor a crash). */
TEST(PdfFaceSubsetOfUnreadable, GivesNone)
{
    const loaded_face *face = match_face("DejaVu Sans", 80, 0);
    ASSERT_NE(face, nullptr);
    temp_directory directory;
    const std::string not_a_font = directory.file("not-a-font.ttf");
    std::ofstream(not_a_font) << "plain text, no tables\n";
    for (const std::string &file : {directory.file("gone.ttf"), not_a_font}) {
        loaded_face unreadable = *face;
        unreadable.file = file;
        pdf_font_set fonts;
        draw_characters(fonts, &unreadable, "Az");
        const pdf_subset subset = pdf_face_subset(*fonts.faces[0]);
        EXPECT_TRUE(subset.file.empty()) << file;
    }
}

/* A table of an entry a glyph starts all zero however large, keeps what was set
 * when it grows, and its new entries are zero too. */
TEST(GlyphTable, IsZeroUntilSet)
{
    const size_t sizes[] = {2, 300, 70000, 200000}; /* from the heap and, past 128 KB, mapped */
    for (size_t size : sizes) {
        glyph_table<uint32_t> table;
        table.resize(size);
        ASSERT_EQ(table.size(), size);
        EXPECT_EQ(std::count(table.begin(), table.end(), 0u), static_cast<long>(size)) << size;
        table[0] = 7;
        table[size - 1] = 9;
        table.resize(2 * size + 1);
        EXPECT_EQ(table[0], 7u) << size;
        EXPECT_EQ(table[size - 1], 9u) << size;
        EXPECT_EQ(std::count(table.begin(), table.end(), 0u), static_cast<long>(2 * size - 1)) << size;
    }
}

/* A glyph drawn in a resource, with the advance it is drawn with. */
struct drawn_row {
    size_t resource;              /* index into the resources made */
    const char *character;        /* UTF-8: drawn at the face's glyph for it */
    int32_t advance;              /* dots */
};

/* PDF syntax with every run of white space one blank, and none beside brackets. */
std::string compact(const std::string &syntax)
{
    std::string spaced;
    for (char c : syntax) {
        const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        if (!blank || (!spaced.empty() && spaced.back() != ' '))
            spaced += blank ? ' ' : c;
    }
    auto bracket = [&](size_t i) { return i < spaced.size() && (spaced[i] == '[' || spaced[i] == ']'); };
    std::string out;
    for (size_t i = 0; i < spaced.size(); i++)
        if (spaced[i] != ' ' || !((i > 0 && bracket(i - 1)) || bracket(i + 1)))
            out += spaced[i];
    return out;
}

bool append_to_string(void *closure, const void *data, size_t length)
{
    static_cast<std::string *>(closure)->append(static_cast<const char *>(data), length);
    return true;
}

/* Each resource keeps the advance its glyphs were first drawn with in it, and only
 * those glyphs: its W array lists them in glyph order, consecutive glyphs in one
 * entry, whatever order they were drawn in and whatever the face's other resources draw. */
TEST(PdfFontResource, KeepsTheAdvancesOfItsOwnGlyphs)
{
    const loaded_face *face = match_face("DejaVu Sans", 80, 0);
    ASSERT_NE(face, nullptr);
    pdf_font_set fonts;
    const size_t made[] = {pdf_font_resource_for(fonts, face, 200, 100), pdf_font_resource_for(fonts, face, 200, 50),
                           pdf_font_resource_for(fonts, face, 100, 100)};
    ASSERT_EQ(fonts.faces.size(), 1u);
    EXPECT_EQ(pdf_font_resource_for(fonts, face, 200, 50), made[1]) << "one resource a size and stretch";
    /* Codes go to ASCII characters as themselves, to others in turn from 0x80: zhe
     * has a code before be's but a glyph after it. */
    const char *const a = "\xD0\xB0", *const be = "\xD0\xB1", *const zhe = "\xD0\xB6";
    const drawn_row rows[] = {
        /* resource, character, advance */
        {0, zhe, 12}, {0, "x", 13}, {0, a, 10}, {0, be, 11},
        {0, a, 20}, /* drawn again: the first advance is kept */
        {1, "x", 7},  {1, a, 5},
        {2, "\xE4\xB8\xAD", 9}, /* a character the face lacks: its missing glyph */
    };
    for (const drawn_row &row : rows) {
        const std::string text = row.character;
        placed_glyph placed{face_glyph_index(*face, code_points(text)[0]), 0, 0, row.advance, 0,
                            static_cast<uint32_t>(text.size())};
        pdf_font_use(fonts, *fonts.resources[made[row.resource]], placed, text);
    }
    auto glyph = [&](const char *character) { return face_glyph_index(*face, code_points(character)[0]); };
    const uint32_t x = glyph("x");
    ASSERT_LT(x, glyph(a));
    ASSERT_EQ(glyph(be), glyph(a) + 1);
    ASSERT_GT(glyph(zhe), glyph(be) + 1);
    const struct {
        size_t resource;
        uint32_t glyph;
        int32_t advance;          /* -1: not drawn in that resource */
    } advances[] = {
        {0, glyph(a), 10}, {0, glyph(be), 11}, {0, glyph(zhe), 12}, {0, x, 13},         {0, 0, -1},
        {1, glyph(a), 5},  {1, x, 7},          {1, glyph(be), -1},  {2, 0, 9},          {2, glyph(a), -1},
        {0, fonts.faces[0]->glyph_count, -1}, /* no glyph of the face */
    };
    for (const auto &row : advances)
        EXPECT_EQ(pdf_resource_advance(fonts, *fonts.resources[made[row.resource]], row.glyph), row.advance)
            << "resource " << row.resource << " glyph " << row.glyph;

    std::string pdf;
    {
        pdf_writer writer(append_to_string, &pdf);
        const long resources = writer.reserve();
        for (size_t resource : made)
            pdf_shown_font_for(fonts, resource, 0);
        pdf_fonts_write(fonts, writer, resources);
        const long catalog = writer.reserve();
        const long pages = writer.reserve();
        const long info = writer.reserve();
        pdf_text body;
        body << "<</Type/Catalog/Pages " << pages << " 0 R>>";
        writer.object(catalog, body);
        body.clear();
        body << "<</Type/Pages/Kids[]/Count 0/Resources " << resources << " 0 R>>";
        writer.object(pages, body);
        body.clear();
        body << "<</Producer(test)>>";
        writer.object(info, body);
        ASSERT_TRUE(writer.finish(catalog, info));
    }
    /* The dictionaries are in compressed object streams: qpdf writes them out plain. */
    temp_directory directory;
    std::ofstream(directory.file("fonts.pdf"), std::ios::binary) << pdf;
    const command_result plain =
        run_command("qpdf --qdf --object-streams=disable '" + directory.file("fonts.pdf") + "' -", directory.path());
    ASSERT_EQ(plain.status, 0) << plain.err;
    const std::string written = compact(plain.out);
    /* W entries are thousandths of the size, at the resource's stretch. */
    auto width = [](int32_t advance, double size, double stretch) {
        pdf_text number;
        number.fixed(advance * 1000.0 * 100.0 / (size * stretch), 3);
        return std::string(number.data(), number.size());
    };
    auto number = [](uint32_t value) { return std::to_string(value); };
    const std::string want[] = {
        "/W[" + number(x) + "[" + width(13, 200, 100) + "]" + number(glyph(a)) + "[" + width(10, 200, 100) + " " +
            width(11, 200, 100) + "]" + number(glyph(zhe)) + "[" + width(12, 200, 100) + "]]",
        "/W[" + number(x) + "[" + width(7, 200, 50) + "]" + number(glyph(a)) + "[" + width(5, 200, 50) + "]]",
        "/W[0[" + width(9, 100, 100) + "]]",
    };
    for (const std::string &entry : want)
        EXPECT_NE(written.find(entry), std::string::npos) << entry;
}

/* A glyph drawn in a resource for a cluster's text, and which code it must get. */
struct shaped_use_row {
    size_t resource;              /* index into the resources made */
    uint32_t character;           /* drawn at the face's glyph for it (0: the missing glyph) */
    const char *text;             /* UTF-8: the cluster's text; empty: part of the cluster before */
    int same_as;                  /* the row whose code it gets; -1 a code of its own */
};

/* A glyph shows as the text it is drawn for: drawn again for the text it was first
 * drawn for it keeps its code, in any resource of its face; drawn for another text
 * (a base under a mark, a letter of another character, the missing glyph for
 * another character) it gets a code of its own, which it keeps for that text. */
TEST(PdfFontResource, AGlyphForAnotherTextHasACodeOfItsOwn)
{
    const loaded_face *face = match_face("DejaVu Sans", 80, 0);
    ASSERT_NE(face, nullptr);
    pdf_font_set fonts;
    const size_t made[] = {pdf_font_resource_for(fonts, face, 200, 100), pdf_font_resource_for(fonts, face, 200, 60)};
    const shaped_use_row rows[] = {
        /* resource, character, text, same as */
        {0, 'e', "e", -1},
        {0, 'e', "e", 0},
        {1, 'e', "e", 0},                         /* another stretch of the face */
        {0, 'e', "e\xCC\x81", -1},                /* under a mark */
        {1, 'e', "e\xCC\x81", 3},
        {0, 'e', "", -1},                         /* part of the cluster before: no text */
        {0, 'a', "a\xCC\x81\xCC\x88", -1},        /* first drawn for a cluster */
        {0, 'a', "a", -1},
        {0, 'a', "a\xCC\x81\xCC\x88", 6},
        {0, 0, "\xF3\xB0\x80\x80", -1},            /* characters no face has */
        {0, 0, "\xF3\xB0\x80\x81", -1},
        {1, 0, "\xF3\xB0\x80\x80", 9},
        {0, 0xFFFD, "\xEF\xBF\xBD", -1},            /* the replacement character, and a lone byte */
        {0, 0xFFFD, "\x80", 12},                   /* which extracts as it */
        {0, 0xFFFD, "\xEF\xBF\xBD", 12},
        {0, 'o', "o\xCC\x81", -1},                /* first drawn for a short cluster */
        {0, 'o', "o\xCC\x81", 15},
        {0, 'o', "o", -1},
        {1, 'o', "o\xCC\x81", 15},
        {0, 'u', "u\xCC\x81\xCC\x88", -1},        /* and for a long one, then another as long */
        {0, 'u', "u\xCC\x88\xCC\x81", -1},
        {1, 'u', "u\xCC\x81\xCC\x88", 19},
    };
    const uint32_t replacement = face_glyph_index(*face, 0xFFFD);
    ASSERT_NE(replacement, 0u);
    std::vector<uint32_t> codes;
    for (const shaped_use_row &row : rows) {
        const std::string text = std::string(" ") + row.text;
        const uint32_t glyph = row.character == 0 ? 0 : face_glyph_index(*face, row.character);
        placed_glyph placed{glyph, 0, 0, 100, 1, static_cast<uint32_t>(text.size() - 1)};
        codes.push_back(pdf_font_use_shaped(fonts, *fonts.resources[made[row.resource]], placed, text));
        const size_t at = codes.size() - 1;
        if (row.same_as >= 0) {
            EXPECT_EQ(codes[at], codes[static_cast<size_t>(row.same_as)]) << "row " << at;
            continue;
        }
        for (size_t before = 0; before < at; before++)
            EXPECT_NE(codes[at], codes[before]) << "row " << at << " and row " << before;
        const glyph_codes &given = fonts.faces[0]->codes;
        EXPECT_EQ(given.pages[codes[at] / 256].glyphs[codes[at] % 256], glyph) << "row " << at << " shows its glyph";
    }
}

/* Shaped lines of one face read back as drawn, whatever other texts their glyphs
 * were drawn for before, in the lines' own face and in fallback faces at the
 * stretches fitting their clusters to the cells. */
class PdfShapedText : public pdf_test {};

TEST_F(PdfShapedText, ReadsBackAsDrawn)
{
    const std::vector<std::string> lines = {
        "cafe cafe\xCC\x81 caf\xC3\xA9 e\xCC\x81",
        "e\xCC\x81\xCC\x88 e e\xCC\x81 a\xCC\x81 a",
        "a\xF3\xB0\x80\x80 b\xF3\xB0\x80\x81 \xF3\xB0\x80\x80 \xEF\xBF\xBD",
        "\xE6\x97\xA5\xE6\x9C\xAC e\xCC\x81 \xE6\x97\xA5 \xF0\x9F\x98\x80 \xE2\x98\x95",
        "\xF0\x9F\x98\x80 \xE6\x97\xA5 e\xCC\x81 \xE2\x98\x95 e \xE6\x9C\xAC",
    };
    const std::string file = path("shaped.pdf");
    auto draw = [&](HDC dc, int) {
        HFONT font = CreateFont(60, 36, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans Mono");
        HGDIOBJ previous = SelectObject(dc, font);
        for (size_t i = 0; i < lines.size(); i++)
            TextOut(dc, 100, 100 + 90 * static_cast<int>(i), lines[i].data(), static_cast<int>(lines[i].size()));
        SelectObject(dc, previous);
        DeleteObject(font);
    };
    ASSERT_GT(print_pages(pdf_file(file), 1, draw), 0);
    command_result text = run_command("pdftotext -raw '" + file + "' -", directory.path());
    EXPECT_EQ(text.err, "");
    std::string expected;
    for (const std::string &line : lines)
        expected += line + "\n";
    EXPECT_EQ(text.out, expected + "\f");
}

} // namespace
