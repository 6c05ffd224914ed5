/* Tests of the embedded font subsets, seen in rendered pages: a glyph drawn among
 * many others of its face looks exactly as it does drawn alone, in the PDF (poppler)
 * and in the PostScript (ghostscript). The subsets number their glyphs anew where
 * the font format lets them, so a glyph's id in the subset depends on the glyphs
 * drawn before and after it: a wrong or missing map from the face's glyph ids to
 * the subset's draws another glyph, or none, in the crowded document only. */
#include "pdf_tools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class FontSubset : public pdf_test {};

constexpr int dpi = 100;
constexpr int cell = 200;            /* the font's cell height, dots (600 a inch) */
constexpr int target_x = 300;        /* where the glyph looked at is drawn, dots */
constexpr int target_y = 900;

/* Page 1 of a PDF or PostScript file rendered in grey levels, row by row from the top. */
struct grey_image {
    int width = 0;
    std::vector<int> grey;
};

grey_image rendered(const std::string &file, bool postscript, const std::string &directory)
{
    const std::string command =
        postscript ? "gs -q -dBATCH -dNOPAUSE -dSAFER -dFirstPage=1 -dLastPage=1 -sDEVICE=pgmraw -r" +
                         std::to_string(dpi) + " -sOutputFile=- '" + file + "'"
                   : "pdftoppm -r " + std::to_string(dpi) + " -gray -f 1 -l 1 '" + file + "'";
    command_result render = run_command(command, directory);
    EXPECT_EQ(render.status, 0) << render.err;
    EXPECT_EQ(render.err, "") << file;
    grey_image image;
    image.grey = pgm_pixels(render.out, &image.width);
    EXPECT_GT(image.width, 0) << "no page rendered from " << file;
    return image;
}

/* The pixels of the cell at the target, a few columns wide, and how many are inked. */
std::vector<int> target_cell(const grey_image &image, int columns, int &inked)
{
    /* The printable area lies 5 mm in; dots are 600 an inch. */
    const double margin = 5 * dpi / 25.4;
    const int left = static_cast<int>(margin + target_x * dpi / 600.0);
    const int top = static_cast<int>(margin + target_y * dpi / 600.0);
    const int wide = columns * cell * dpi / 600;
    const int high = cell * dpi / 600;
    const int height = image.width > 0 ? static_cast<int>(image.grey.size()) / image.width : 0;
    std::vector<int> pixels;
    inked = 0;
    for (int y = top; y < top + high && y < height; y++)
        for (int x = left; x < left + wide && x < image.width; x++) {
            const int grey = image.grey[static_cast<size_t>(y) * image.width + x];
            pixels.push_back(grey);
            inked += grey < 128;
        }
    return pixels;
}

struct subset_row {
    const char *name;
    const char *face;
    const char *target;      /* UTF-8: the characters looked at */
    const char *others;      /* UTF-8: other characters of the same face, drawn before them */
    bool postscript;
    uint32_t run_first = 0;  /* and a run of run_count characters from this one, drawn before them too */
    uint32_t run_count = 0;
};

/* The characters from first on, count of them, in UTF-8. */
std::string character_run(uint32_t first, uint32_t count)
{
    std::string text;
    for (uint32_t c = first; c < first + count; c++) {
        if (c < 0x800) {
            text += static_cast<char>(0xC0 | c >> 6);
        } else {
            text += static_cast<char>(0xE0 | c >> 12);
            text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        }
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
    return text;
}

class FontSubsetGlyphs : public FontSubset, public ::testing::WithParamInterface<subset_row> {};

TEST_P(FontSubsetGlyphs, DrawnAmongOthersAsAlone)
{
    const subset_row &row = GetParam();
    const std::string alone = path(row.postscript ? "alone.ps" : "alone.pdf");
    const std::string crowded = path(row.postscript ? "crowded.ps" : "crowded.pdf");
    auto draw = [&](bool with_others) {
        return [&, with_others](HDC dc, int) {
            HFONT font = CreateFont(cell, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, row.face);
            HGDIOBJ previous = SelectObject(dc, font);
            if (with_others) {
                const std::string others = row.others + character_run(row.run_first, row.run_count);
                TextOut(dc, 100, 100, others.data(), static_cast<int>(others.size()));
            }
            TextOut(dc, target_x, target_y, row.target, static_cast<int>(std::string(row.target).size()));
            SelectObject(dc, previous);
            DeleteObject(font);
        };
    };
    printer_settings settings = pdf_file(alone);
    if (row.postscript)
        settings.output = printer_output::ps_file;
    ASSERT_GT(print_pages(settings, 1, draw(false)), 0);
    settings.name = crowded;
    ASSERT_GT(print_pages(settings, 1, draw(true)), 0);
    const int columns = 4;
    int alone_ink = 0;
    int crowded_ink = 0;
    std::vector<int> want = target_cell(rendered(alone, row.postscript, directory.path()), columns, alone_ink);
    std::vector<int> got =
        target_cell(rendered(crowded, row.postscript, directory.path()), columns, crowded_ink);
    EXPECT_GT(alone_ink, 50) << "the glyphs drawn alone show";
    EXPECT_EQ(crowded_ink, alone_ink);
    EXPECT_TRUE(got == want) << "the glyphs look otherwise among the others";
}

INSTANTIATE_TEST_SUITE_P(Cases, FontSubsetGlyphs, ::testing::Values(
    /* name, face, target, others, postscript */
    subset_row{"truetype_pdf", "DejaVu Sans", "\xD0\xB6\xE2\x98\xBA", /* zhe, smiling face */
               "A\xCE\xA9\xE2\x99\xA0\xE2\x88\x91\xE2\x87\x92\xD0\x96z", false},
    subset_row{"truetype_ps", "DejaVu Sans", "\xD0\xB6\xE2\x98\xBA",
               "A\xCE\xA9\xE2\x99\xA0\xE2\x88\x91\xE2\x87\x92\xD0\x96z", true},
    subset_row{"cff_pdf", "Noto Sans CJK SC", "\xE4\xB8\xAD\xE6\x96\x87", /* zhong wen */
               "\xE4\xB8\x80\xE4\xB8\x81\xE4\xB8\x83\xE9\xBE\x99\xE9\xA9\xAC", false},
    subset_row{"cff_ps", "Noto Sans CJK SC", "\xE4\xB8\xAD\xE6\x96\x87",
               "\xE4\xB8\x80\xE4\xB8\x81\xE4\xB8\x83\xE9\xBE\x99\xE9\xA9\xAC", true},
    /* PostScript shows glyphs beyond Latin-1 in further encodings of their code
     * page, a few dozen glyphs each: drawn after a run of others, the targets are
     * in a later encoding, or one of a later code page, than drawn alone. */
    subset_row{"truetype_ps_later_encoding", "DejaVu Sans", "\xD0\xB6\xE2\x98\xBA", "A", true, 0x100, 128},
    subset_row{"truetype_ps_later_page", "DejaVu Sans", "\xD0\xB6\xE2\x98\xBA", "A", true, 0x100, 400},
    subset_row{"cff_ps_later_page", "Noto Sans CJK SC", "\xE4\xB8\xAD\xE6\x96\x87", "", true, 0x5000, 400}),
    [](const ::testing::TestParamInfo<subset_row> &each) { return std::string(each.param.name); });

} // namespace
