/* Tests of the printer's own PostScript read back by ghostscript, psnup and CUPS's
 * pstops: the same drawing as a PDF puts every word in the same place (both read
 * through pdftotext, the PostScript after ps2pdf), the DSC comments count the pages
 * for the tools that rearrange them, and text in several faces renders without a
 * word from ghostscript. */
#include "pdf_tools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PostScript : public pdf_test {};

printer_settings ps_file(const std::string &path)
{
    printer_settings settings = pdf_file(path);
    settings.output = printer_output::ps_file;
    return settings;
}

/* Lines in two faces, a fallback face, a bold and an oblique one, leading blanks,
 * a frame, a dashed line: what a job draws, page after page. */
void draw(HDC dc, int page)
{
    struct line {
        const char *face;
        int weight;
        bool italic;
        int x, y;
        std::string text;
    } lines[] = {
        {"DejaVu Serif", FW_NORMAL, false, 100, 100, "page " + std::to_string(page) + " of the (test) \\ file"},
        {"DejaVu Serif", FW_NORMAL, false, 100, 149, "    indented caf\xC3\xA9 line"},
        {"DejaVu Serif", FW_NORMAL, false, 100, 198, "x \xE4\xB8\xAD\xE6\x96\x87 y after"},
        {"Liberation Mono", FW_BOLD, false, 100, 300, "bold mono letters"},
        {"DejaVu Sans Mono", FW_NORMAL, true, 900, 400, "slanted italic here"},
        {"DejaVu Serif", FW_NORMAL, false, 100, 500, "final ending"},
    };
    Rectangle(dc, 50, 50, 2000, 700);
    HPEN dashed = CreatePen(PS_DASH, 3, RGB(0, 0, 255));
    HGDIOBJ old_pen = SelectObject(dc, dashed);
    MoveTo(dc, 50, 800);
    LineTo(dc, 2000, 800);
    SelectObject(dc, old_pen);
    DeleteObject(dashed);
    for (const line &each : lines) {
        HFONT font = CreateFont(45, 0, 0, 0, each.weight, each.italic, 0, 0, 0, 0, 0, 0, 0, each.face);
        HGDIOBJ previous = SelectObject(dc, font);
        TextOut(dc, each.x, each.y, each.text.data(), static_cast<int>(each.text.size()));
        SelectObject(dc, previous);
        DeleteObject(font);
    }
}

TEST_F(PostScript, WordsWhereThePdfPutsThem)
{
    std::string ps = path("doc.ps");
    std::string pdf = path("doc.pdf");
    ASSERT_GT(print_pages(ps_file(ps), 2, draw), 0);
    ASSERT_GT(print_pages(pdf_file(pdf), 2, draw), 0);
    command_result render = run_command("gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=nullpage '" + ps + "'",
                                        directory.path());
    EXPECT_EQ(render.status, 0) << render.out << render.err;
    EXPECT_EQ(render.out + render.err, "");
    std::string converted = path("converted.pdf");
    command_result convert = run_command("ps2pdf '" + ps + "' '" + converted + "'", directory.path());
    ASSERT_EQ(convert.status, 0) << convert.err;
    for (int page = 1; page <= 2; page++) {
        std::vector<pdf_word> expected = pdf_words(pdf, page, directory.path());
        std::vector<pdf_word> words = pdf_words(converted, page, directory.path());
        ASSERT_GE(expected.size(), 10u);
        /* ps2pdf gives back the words whose codes are their own characters; each of
         * them is where the PDF has it. */
        size_t matched = 0;
        std::vector<double> drops; /* how much lower ps2pdf's box is, for the words of one font */
        for (const pdf_word &word : words) {
            for (const pdf_word &want : expected) {
                if (want.text != word.text)
                    continue;
                /* Across only: the boxes' heights come from the fonts' own boxes, which differ. */
                EXPECT_NEAR(word.x_min, want.x_min, 0.3) << word.text;
                EXPECT_NEAR(word.x_max, want.x_max, 0.3) << word.text;
                if (word.text == "page" || word.text == "indented" || word.text == "after" || word.text == "final")
                    drops.push_back(word.y_max - want.y_max);
                matched++;
                break;
            }
        }
        EXPECT_GE(matched, 10u) << "page " << page;
        /* Down, the lines of one font keep the PDF's distances. */
        ASSERT_EQ(drops.size(), 4u);
        for (double drop : drops)
            EXPECT_NEAR(drop, drops[0], 0.1);
    }
}

TEST_F(PostScript, PagesAsTheToolsThatRearrangeThemSeeThem)
{
    std::string ps = path("pages.ps");
    ASSERT_GT(print_pages(ps_file(ps), 5, draw), 0);
    command_result head = run_command("grep -c '^%%Page: ' '" + ps + "'; grep '^%%Pages:' '" + ps + "'",
                                      directory.path());
    EXPECT_EQ(head.out, "5\n%%Pages: 5\n");
    std::string two_up = path("two-up.ps");
    command_result psnup = run_command("psnup -q -2 '" + ps + "' '" + two_up + "'", directory.path());
    EXPECT_EQ(psnup.status, 0) << psnup.err;
    command_result sheets = run_command("grep -c '^%%Page: ' '" + two_up + "'", directory.path());
    EXPECT_EQ(sheets.out, "3\n");
    std::string picked = path("picked.ps");
    command_result pstops = run_command("PPD= /usr/lib/cups/filter/pstops 1 user title 1 'page-ranges=2-4' '" + ps +
                                            "' > '" + picked + "'",
                                        directory.path());
    EXPECT_EQ(pstops.status, 0) << pstops.err;
    for (const std::string &file : {two_up, picked}) {
        command_result render = run_command("gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=nullpage '" + file + "'",
                                            directory.path());
        EXPECT_EQ(render.status, 0) << file << render.out << render.err;
        EXPECT_EQ(render.out + render.err, "") << file;
    }
    command_result kept = run_command("grep -c '^%%Page: ' '" + picked + "'", directory.path());
    EXPECT_EQ(kept.out, "3\n");
}

} // namespace
