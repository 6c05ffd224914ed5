/* Tests of the PDF device's compact text read back with poppler: lines placed by
 * moves relative to the line before (steps of one leading, others, back up, after
 * a frame, after leading blanks) land where they were drawn, and faces with more
 * glyphs than one page of one-byte codes holds still give every character back. */
#include "pdf_tools.h"
#include "platform/gdi/text_layout.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr double margin_points = 5.0 * 72 / 25.4;
constexpr double points_per_dot = 72.0 / 600;

class PdfText : public pdf_test {};

/* One TextOut of a sequence; a frame drawn before it when framed. */
struct drawn_line {
    int x;                   /* dots */
    int y;                   /* dots, the cell's top */
    std::string text;        /* one word, maybe after blanks */
    bool framed;
};

struct lines_row {
    const char *name;        /* what the row shows */
    std::vector<drawn_line> lines;
};

class PdfLines : public PdfText, public ::testing::WithParamInterface<lines_row> {};

/* Each line's word begins where the extent of its leading blanks puts it, on a
 * baseline as far below its cell's top as every other line's. */
TEST_P(PdfLines, EachWhereItWasDrawn)
{
    const lines_row &row = GetParam();
    std::string file = path("lines.pdf");
    std::vector<long> lead; /* extent of each line's leading blanks, dots */
    ASSERT_GT(print_pages(pdf_file(file), 1,
                          [&](HDC dc, int) {
                              HFONT font = CreateFont(45, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
                              HGDIOBJ previous = SelectObject(dc, font);
                              for (const drawn_line &line : row.lines) {
                                  if (line.framed)
                                      Rectangle(dc, line.x - 20, line.y - 20, line.x + 600, line.y + 80);
                                  size_t blanks = line.text.find_first_not_of(' ');
                                  lead.push_back(LOWORD(GetTextExtent(dc, line.text.data(), static_cast<int>(blanks))));
                                  TextOut(dc, line.x, line.y, line.text.data(), static_cast<int>(line.text.size()));
                              }
                              SelectObject(dc, previous);
                              DeleteObject(font);
                          }),
              0);
    std::vector<pdf_word> words = pdf_words(file, 1, directory.path());
    ASSERT_EQ(words.size(), row.lines.size());
    double drop = 0; /* the first word's top below its cell's top, points */
    for (size_t i = 0; i < row.lines.size(); i++) {
        const drawn_line &line = row.lines[i];
        /* pdftotext gives words in reading order: find this line's own. */
        std::string word = line.text.substr(line.text.find_first_not_of(' '));
        const pdf_word *found = nullptr;
        for (const pdf_word &each : words)
            if (each.text == word)
                found = &each;
        ASSERT_NE(found, nullptr) << word;
        EXPECT_NEAR(found->x_min, margin_points + (line.x + lead[i]) * points_per_dot, 0.01) << word;
        if (i == 0)
            drop = found->y_min - (margin_points + line.y * points_per_dot);
        EXPECT_NEAR(found->y_min - (margin_points + line.y * points_per_dot), drop, 0.01) << word;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PdfLines, ::testing::Values(
    lines_row{"steps of one leading and of others", {{300, 100, "one", false}, {300, 149, "two", false},
                                                     {300, 198, "three", false}, {300, 248, "four", false},
                                                     {300, 297, "five", false}, {300, 400, "six", false}}},
    lines_row{"a pitch between whole dots after a blank line", {{300, 100, "first", false},
                                                               {300, 198, "blank", false},
                                                               {300, 247, "one", false},
                                                               {300, 297, "fifty", false},
                                                               {300, 346, "pitch", false},
                                                               {300, 395, "   indented", false},
                                                               {300, 445, "  further", false},
                                                               {300, 543, "last", false}}},
    lines_row{"leading blanks are a move", {{300, 100, "plain", false}, {300, 149, "    four", false},
                                            {300, 198, "  two", false}, {300, 247, "after", false}}},
    lines_row{"back up and sideways", {{300, 600, "low", false}, {900, 300, "high", false},
                                       {100, 300, "left", false}, {100, 349, "under", false}}},
    lines_row{"frames between the lines", {{300, 100, "before", false}, {300, 149, "framed", true},
                                           {300, 198, "next", false}, {300, 247, "again", true}}}));

/* Characters of one face beyond one code page of 256 glyphs, in two kinds of
 * outlines: all extract as drawn. */
struct many_row {
    const char *name;        /* what the row shows */
    const char *face;        /* the face asked for */
    uint32_t first;          /* the first code point drawn */
    int count;               /* distinct characters drawn, in order from first */
};

class PdfManyGlyphs : public PdfText, public ::testing::WithParamInterface<many_row> {};

TEST_P(PdfManyGlyphs, EveryCharacterExtracts)
{
    const many_row &row = GetParam();
    std::string file = path("many.pdf");
    std::string expected;
    ASSERT_GT(print_pages(pdf_file(file), 1,
                          [&](HDC dc, int) {
                              HFONT font = CreateFont(40, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, row.face);
                              HGDIOBJ previous = SelectObject(dc, font);
                              constexpr int per_line = 40;
                              for (int start = 0; start < row.count; start += per_line) {
                                  std::string line = "a";
                                  for (int k = start; k < std::min(row.count, start + per_line); k++)
                                      append_utf8(line, row.first + static_cast<uint32_t>(k));
                                  line += "z";
                                  TextOut(dc, 100, 60 * (start / per_line), line.data(), static_cast<int>(line.size()));
                                  expected += line + "\n";
                              }
                              SelectObject(dc, previous);
                              DeleteObject(font);
                          }),
              0);
    command_result text = run_command("pdftotext -raw '" + file + "' -", directory.path());
    EXPECT_EQ(text.err, "");
    EXPECT_EQ(text.out, expected + "\f");
    command_result check = run_command("qpdf --check '" + file + "'", directory.path());
    EXPECT_EQ(check.status, 0) << check.out << check.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, PdfManyGlyphs, ::testing::Values(
    /* name, face, first, count */
    many_row{"TrueType: Latin extended", "DejaVu Sans", 0x0100, 512},
    many_row{"CFF: CJK ideographs", "Noto Sans CJK SC", 0x4E00, 700}));

} // namespace
