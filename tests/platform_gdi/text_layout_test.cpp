/* Tests of the layout of one TextOut on real faces: every cluster keeps exactly
 * the cells of its characters (the grid), what is measured is what is laid out,
 * right-to-left text is in display order while its text stays as written, and
 * marks, ligatures and missing characters carry their text. */
#include "platform/gdi/text_layout.h"
#include "platform/kernel/text_columns.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int printer_dpi = 600;

/* A monospaced body font of 60 x 100 dots, as a job's fonts are made. */
std::shared_ptr<realized_font> grid_font(const char *face)
{
    logical_font wanted;
    wanted.height = 100;
    wanted.width = 60;
    wanted.face = face;
    return realize_font(wanted, printer_dpi);
}

std::vector<uint32_t> code_points(const std::string &text)
{
    std::vector<uint32_t> points;
    for (int at = 0; at < static_cast<int>(text.size());) {
        uint32_t point = 0;
        at += decode_char(text.data() + at, static_cast<int>(text.size()) - at, &point);
        points.push_back(point);
    }
    return points;
}

/* The columns of the text, as a terminal counts them. */
int columns_of(const std::string &text)
{
    int columns = 0;
    for (uint32_t point : code_points(text))
        columns += code_point_columns(point);
    return columns;
}

struct layout_row {
    const char *what;
    std::string text;
    bool simple;                         /* laid out from the advance table alone */
    std::vector<std::string> display;    /* cluster texts left to right; empty: not checked */
};

void PrintTo(const layout_row &row, std::ostream *out) { *out << row.what; }

// case, text, simple, the clusters' texts in display order
const layout_row layout_rows[] = {
    {"ascii", "grid text", true, {}},
    {"latin nfc", "caf\xC3\xA9", true, {"c", "a", "f", "\xC3\xA9"}},
    {"latin nfd: a mark joins its base", "cafe\xCC\x81", false, {"c", "a", "f", "e\xCC\x81"}},
    {"greek and cyrillic", "\xCE\xB1\xCE\xB2 \xD0\xB6", true, {}},
    {"cjk: two columns each", "\xE6\x97\xA5\xE6\x9C\xAC" "ab", true, {"\xE6\x97\xA5", "\xE6\x9C\xAC", "a", "b"}},
    {"hebrew: right to left", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", false,
     {"\xD7\x9D", "\xD7\x95", "\xD7\x9C", "\xD7\xA9"}},
    {"hebrew first: the line runs right to left", "\xD7\x90\xD7\x91 ab", false,
     {"a", "b", " ", "\xD7\x91", "\xD7\x90"}},
    {"latin first: hebrew inside it", "ab \xD7\x90\xD7\x91 c", false,
     {"a", "b", " ", "\xD7\x91", "\xD7\x90", " ", "c"}},
    {"hebrew digits stay left to right", "\xD7\x90 12", false, {"1", "2", " ", "\xD7\x90"}},
    {"arabic joins: lam-alef is one cluster of two", "\xD9\x84\xD8\xA7", false, {"\xD8\xA7\xD9\x84"}},
    {"arabic with harakat", "\xD9\x85\xD9\x8E\xD8\xB1", false, {}},
    {"symbols from a fallback face", "\xE2\x98\x83\xE2\x98\x85 \xF0\x9F\x98\x80", true, {}},
    {"zero-width joiner sequence", "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB", false, {}},
    {"box drawing", "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90", true, {}},
    {"a character no face has", "a\xF3\xB0\x80\x80" "b", true, {"a", "\xF3\xB0\x80\x80", "b"}},
};

class text_layout_rows : public ::testing::TestWithParam<layout_row> {};

TEST_P(text_layout_rows, clusters_keep_their_cells_and_their_text)
{
    const layout_row &row = GetParam();
    std::shared_ptr<realized_font> font = grid_font("DejaVu Sans Mono");
    ASSERT_FALSE(font->faces.empty());
    ASSERT_TRUE(font->fixed_pitch);
    text_layout laid;
    lay_out_text(*font, row.text.data(), static_cast<int>(row.text.size()), 0, laid);
    EXPECT_EQ(laid.simple, row.simple);
    EXPECT_EQ(laid.text.substr(0, row.text.size()), row.text);
    // Measured is laid out, and the grid: every column is the average width.
    EXPECT_EQ(laid.width, font_text_width(*font, row.text.data(), static_cast<int>(row.text.size()), 0));
    EXPECT_EQ(laid.width, static_cast<long>(columns_of(row.text)) * font->average_width);
    // The clusters tile the line left to right, each as wide as its characters' columns.
    long x = 0;
    std::vector<std::string> display;
    for (const laid_cluster &cluster : laid.clusters) {
        std::string text = laid.text.substr(cluster.text, cluster.text_length);
        display.push_back(text);
        EXPECT_EQ(cluster.x, x) << text;
        if (cluster.glyph_count > 0) {
            EXPECT_EQ(cluster.width, static_cast<long>(columns_of(text)) * font->average_width) << text;
        }
        x += cluster.width;
    }
    EXPECT_EQ(x, laid.width);
    if (!row.display.empty()) {
        EXPECT_EQ(display, row.display);
    }
    // Each glyph starts inside its cluster's cells and its advance ends within them.
    for (const laid_run &run : laid.runs) {
        const loaded_face &face = *font->faces[run.face];
        for (uint32_t c = run.first_cluster; c < run.first_cluster + run.cluster_count; c++) {
            const laid_cluster &cluster = laid.clusters[c];
            for (uint32_t k = cluster.first_glyph; k < cluster.first_glyph + cluster.glyph_count; k++) {
                const laid_glyph &glyph = laid.glyphs[k];
                double advance = face_glyph_advance(face, glyph.glyph) * font->x_size / face.units_per_em * run.x_scale;
                // A mark sits where its face puts it over the base: near the cells, not beyond them.
                double slack = cluster.glyph_count == 1 ? 0.01 : 0.1 * font->average_width;
                EXPECT_GE(glyph.x, cluster.x - slack) << "glyph " << glyph.glyph;
                EXPECT_LE(glyph.x, cluster.x + cluster.width + slack) << "glyph " << glyph.glyph;
                if (cluster.glyph_count == 1) {
                    EXPECT_LE(glyph.x + advance, cluster.x + cluster.width + 0.01) << "glyph " << glyph.glyph;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(rows, text_layout_rows, ::testing::ValuesIn(layout_rows),
                         [](const auto &row_info) {
                             std::string name;
                             for (char c : std::string(row_info.param.what))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(text_layout, marks_ligatures_and_missing_characters_say_their_text_as_a_cluster)
{
    std::shared_ptr<realized_font> font = grid_font("DejaVu Sans Mono");
    struct row {
        const char *what;
        std::string text;
        bool one_to_one;  /* of the single cluster */
    };
    const row rows[] = {
        {"a letter", "a", true},
        {"a base and its mark", "e\xCC\x81", false},
        {"lam-alef", "\xD9\x84\xD8\xA7", false},
        {"no face has it", "\xF3\xB0\x80\x80", false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        text_layout laid;
        lay_out_text(*font, r.text.data(), static_cast<int>(r.text.size()), 0, laid);
        ASSERT_EQ(laid.clusters.size(), 1u);
        EXPECT_EQ(laid.clusters[0].one_to_one, r.one_to_one);
        EXPECT_GE(laid.clusters[0].glyph_count, 1u);
    }
}

TEST(text_layout, joining_letters_fill_their_cells_and_other_clusters_never_outgrow_them)
{
    // Arabic from a proportional face in a monospaced grid: each joined letter is
    // stretched to its cell; a wide symbol narrowed to its one column.
    std::shared_ptr<realized_font> font = grid_font("Liberation Mono");
    ASSERT_TRUE(font->fixed_pitch);
    const std::string text = "\xD8\xB3\xD9\x84\xD9\x85 \xE2\x98\x83";
    text_layout laid;
    lay_out_text(*font, text.data(), static_cast<int>(text.size()), 0, laid);
    for (const laid_run &run : laid.runs) {
        const loaded_face &face = *font->faces[run.face];
        for (uint32_t c = run.first_cluster; c < run.first_cluster + run.cluster_count; c++) {
            const laid_cluster &cluster = laid.clusters[c];
            double drawn = 0;
            for (uint32_t k = cluster.first_glyph; k < cluster.first_glyph + cluster.glyph_count; k++)
                drawn += face_glyph_advance(face, laid.glyphs[k].glyph) * font->x_size / face.units_per_em * run.x_scale;
            EXPECT_LE(drawn, cluster.width + 0.5) << laid.text.substr(cluster.text, cluster.text_length);
            if (run.right_to_left) {
                EXPECT_GE(drawn, cluster.width * 0.97) << "a joined letter leaves a gap";
            }
        }
    }
}

TEST(text_layout, extra_spacing_follows_characters_that_take_a_column)
{
    std::shared_ptr<realized_font> font = grid_font("DejaVu Sans Mono");
    const std::string text = "e\xCC\x81x";
    text_layout laid;
    lay_out_text(*font, text.data(), static_cast<int>(text.size()), 7, laid);
    EXPECT_EQ(laid.width, 2L * (font->average_width + 7));
    EXPECT_EQ(laid.width, font_text_width(*font, text.data(), static_cast<int>(text.size()), 7));
}

} // namespace
