/* Tests of the printer's own PostScript read back by ghostscript, psnup and CUPS's
 * pstops: the same drawing as a PDF puts every word in the same place (both read
 * through pdftotext, the PostScript after ps2pdf), the DSC comments count the pages
 * for the tools that rearrange them, text in several faces renders without a
 * word from ghostscript, and every sheet, upright or landscape, comes out whole on
 * the paper it asks for when ghostscript is left to its own default paper. */
#include "pdf_tools.h"

#include "platform/pdf/pdf_text.h"
#include "platform/printer/postscript_device.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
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

/* The names the fonts give the glyphs of the face fontconfig finds for family for
 * each character of text (UTF-8), each followed by a blank: g and the glyph's id;
 * what failed instead when the face cannot be read (directory keeps fc-match's errors). */
std::string face_glyph_names(const char *family, const char *text, const std::string &directory)
{
    command_result file = run_command(std::string("fc-match -f '%{file}' '") + family + "'", directory);
    EXPECT_EQ(file.status, 0) << file.err;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return "no FreeType";
    std::string names;
    if (FT_New_Face(library, file.out.c_str(), 0, &face) == 0) {
        std::string_view rest(text);
        for (size_t at = 0; at < rest.size();)
            names += "g" + std::to_string(FT_Get_Char_Index(face, pdf_next_code_point(rest, at))) + " ";
        FT_Done_Face(face);
    } else {
        names = "no face in " + file.out;
    }
    FT_Done_FreeType(library);
    return names;
}

/* Each string of page text is written as the shorter of a literal and a hex
 * string: ghostscript must be handed exactly the codes drawn, whichever form, at
 * every length and with the delimiters, the backslash and codes beyond ASCII
 * (a face's codes for Latin-1 letters are their own bytes). Glyphs of other
 * scripts are shown in a further encoding of their code page, at printable bytes
 * its text does not use, given in turn from '#' on: a literal string of one byte a
 * glyph, with the text's ASCII and Latin-1 letters still their own bytes, and the
 * glyph each byte names being the one drawn. */
TEST_F(PostScript, StringsHandGhostscriptTheirCodesInEitherForm)
{
    const std::string capitals = [] {
        std::string text;
        for (unsigned c = 0x410; c <= 0x42F; c++)
            text += {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
        return text;
    }();
    const char *capitals_a_to_ya = capitals.c_str();
    struct row {
        const char *name;
        const char *text;      /* UTF-8, one TextOut */
        const char *shown;     /* the bytes show is given, in hex; / between strings */
        char form;             /* the first string's opening delimiter in the file */
        const char *before = nullptr; /* UTF-8 drawn first, on a line of its own; null nothing */
    } rows[] = {
        {"delimiters and backslash", "(a) \\ )(", "2861 2920 5C20 2928", '('},
        {"one letter beyond ASCII", "\xC3\xA9", "E9", '<'},
        {"odd count", "\xC3\xA9\xC3\xA0\xC3\xBC", "E9E0FC", '<'},
        {"octal in a literal", "abcd\xC3\xA9", "61626364E9", '('},
        {"as long either way", "ab\xC3\xA9", "6162E9", '('},
        {"hex shorter by a byte", "\xC3\xA9()a", "E928 2961", '<'},
        {"backslash among letters", "\\\xC3\xA9\xC3\xA0\xC3\xBC(", "5CE9E0FC28", '<'},
        /* zhe, a, be, a: one byte each, a letter drawn twice the same byte */
        {"Cyrillic at printable bytes", "\xD0\xB6\xD0\xB0\xD0\xB1\xD0\xB0", "23242524", '('},
        {"numbered Cyrillic with punctuation", "1: \xD0\xB6\xD0\xB0, 2.", "313A20 2324 2C20 322E", '('},
        {"Latin-1 letter among Cyrillic", "\xD0\xB6\xC3\xA9\xD0\xB6", "23E923", '('},
        {"backslash among Cyrillic", "\xD0\xB6\\\xD0\xB0", "235C24", '('},
        /* alpha, beta, a blank, alpha: the blank keeps its own byte */
        {"Greek", "\xCE\xB1\xCE\xB2 \xCE\xB1", "2324 20 23", '('},
        /* After the 32 capitals A to YA took '#' to '~' and Q Z X J K V W Y U B G H, zhe
         * has F in that encoding and Q is not there: a string of both is cut in two
         * where that costs fewer bytes, and kept in the page's own encoding otherwise. */
        {"cut where the font changes", "QQQQQQ\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6",
         "515151515151/464646464646", '(', capitals_a_to_ya},
        {"kept whole where cutting costs more", "Q\xD0\xB6", "51A0", '<', capitals_a_to_ya},
    };
    for (const row &each : rows) {
        SCOPED_TRACE(each.name);
        std::string ps = path("strings.ps");
        ASSERT_GT(print_pages(ps_file(ps), 1,
                              [&](HDC dc, int) {
                                  HFONT font = CreateFont(45, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
                                  HGDIOBJ previous = SelectObject(dc, font);
                                  if (each.before)
                                      TextOut(dc, 100, 300, each.before, static_cast<int>(std::strlen(each.before)));
                                  TextOut(dc, 100, 100, each.text, static_cast<int>(std::strlen(each.text)));
                                  SelectObject(dc, previous);
                                  DeleteObject(font);
                              }),
                  0);
        /* Each byte shown, in hex, and the name of the glyph it shows in the font shown. */
        command_result shown = run_command(
            "gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=nullpage -c '/show{dup{16 2 string cvrs dup length 1 "
            "eq{(0)print}if print}forall( )print{currentfont/Encoding get exch get 64 string cvs print( )print}forall"
            "(\\n)print}bind def' -f '" + ps + "'",
            directory.path());
        EXPECT_EQ(shown.status, 0) << shown.err;
        std::string want = each.shown;
        want.erase(std::remove(want.begin(), want.end(), ' '), want.end());
        const size_t strings = 1 + static_cast<size_t>(std::count(want.begin(), want.end(), '/'));
        /* The text's strings are the last ones shown. */
        std::vector<std::string> lines;
        for (size_t at = 0; at < shown.out.size();) {
            const size_t end = shown.out.find('\n', at);
            lines.push_back(shown.out.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end == std::string::npos ? shown.out.size() : end + 1;
        }
        ASSERT_GE(lines.size(), strings) << shown.out << shown.err;
        if (!each.before) {
            EXPECT_EQ(lines.size(), strings) << shown.out;
        }
        std::string bytes, names;
        for (size_t k = lines.size() - strings; k < lines.size(); k++) {
            const size_t names_at = lines[k].find(' ');
            ASSERT_NE(names_at, std::string::npos) << lines[k];
            bytes += (bytes.empty() ? "" : "/") + lines[k].substr(0, names_at);
            names += lines[k].substr(names_at + 1);
        }
        EXPECT_EQ(bytes, want) << shown.out;
        /* The glyphs named are the face's own glyphs for the text's characters. */
        EXPECT_EQ(names, face_glyph_names("DejaVu Sans", each.text, directory.path()));
        command_result text =
            run_command("grep -E '^(qf[0-9]+|[A-Za-z]|q[0-9]+)? ?n?[<(]' '" + ps + "'", directory.path());
        std::vector<std::string> text_lines;
        for (size_t at = 0; at < text.out.size();) {
            const size_t end = text.out.find('\n', at);
            text_lines.push_back(text.out.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end == std::string::npos ? text.out.size() : end + 1;
        }
        ASSERT_GE(text_lines.size(), strings) << text.out;
        const std::string &first = text_lines[text_lines.size() - strings];
        const size_t opening = first.find_first_of("<(");
        ASSERT_NE(opening, std::string::npos) << text.out;
        EXPECT_EQ(first[opening], each.form) << text.out;
        /* The page text is printable ASCII, as DSC readers and spoolers expect. */
        EXPECT_TRUE(std::all_of(text.out.begin(), text.out.end(),
                                [](char c) { return c == '\n' || (c >= 0x20 && c < 0x7F); }))
            << text.out;
    }
}

/* A page rendered as grey levels, row by row from the top, and its inked box. */
struct grey_page {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> grey;
    int left = -1, top = -1, right = -1, bottom = -1; /* inked pixels' bounds, -1 when none */
};

/* Page 1 of a PostScript file as ghostscript renders it with no paper size of ours. */
grey_page rendered_page(const std::string &ps, const std::string &directory, int dpi)
{
    grey_page page;
    command_result render = run_command("gs -q -dBATCH -dNOPAUSE -dSAFER -dFirstPage=1 -dLastPage=1 -sDEVICE=pgmraw -r" +
                                            std::to_string(dpi) + " -sOutputFile=- '" + ps + "'",
                                        directory);
    EXPECT_EQ(render.status, 0) << render.err;
    std::vector<int> levels = pgm_pixels(render.out, &page.width);
    if (page.width <= 0) {
        ADD_FAILURE() << "no page rendered from " << ps;
        return page;
    }
    page.height = static_cast<int>(levels.size()) / page.width;
    page.grey.assign(levels.begin(), levels.end());
    for (int y = 0; y < page.height; y++)
        for (int x = 0; x < page.width; x++) {
            if (page.grey[static_cast<size_t>(y) * page.width + x] >= 128)
                continue;
            page.left = page.left < 0 ? x : std::min(page.left, x);
            page.right = std::max(page.right, x);
            page.top = page.top < 0 ? y : std::min(page.top, y);
            page.bottom = std::max(page.bottom, y);
        }
    return page;
}

/* A big box in the printable area's top left corner, a small one in its bottom right. */
void draw_corners(HDC dc, int page)
{
    (void)page;
    const int wide = GetDeviceCaps(dc, HORZRES);
    const int high = GetDeviceCaps(dc, VERTRES);
    HGDIOBJ old_brush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Rectangle(dc, 0, 0, 600, 300);
    Rectangle(dc, wide - 100, high - 100, wide, high);
    SelectObject(dc, old_brush);
}

TEST_F(PostScript, EverySheetComesOutWholeOnThePaperItAsksFor)
{
    constexpr int dpi = 36;             /* half a point a pixel */
    constexpr double margin = 5 * dpi / 25.4; /* a file's printable area lies 5 mm in, all round */
    struct row {
        const char *name;
        short paper;
        short orientation;
        int medium_width, medium_height; /* points, upright, as the paper tables round them */
        const char *bounding_box;        /* the medium in whole points around it */
        const char *orientation_comment;
    } rows[] = {
        {"a4 portrait", DMPAPER_A4, DMORIENT_PORTRAIT, 595, 842, "0 0 596 842", "Portrait"},
        {"a4 landscape", DMPAPER_A4, DMORIENT_LANDSCAPE, 595, 842, "0 0 596 842", "Landscape"},
        {"letter portrait", DMPAPER_LETTER, DMORIENT_PORTRAIT, 612, 792, "0 0 612 792", "Portrait"},
        {"letter landscape", DMPAPER_LETTER, DMORIENT_LANDSCAPE, 612, 792, "0 0 612 792", "Landscape"},
        {"a3 landscape", DMPAPER_A3, DMORIENT_LANDSCAPE, 842, 1191, "0 0 842 1191", "Landscape"},
    };
    for (const row &each : rows) {
        SCOPED_TRACE(each.name);
        std::string ps = path("sheet.ps");
        printer_settings settings = ps_file(ps);
        settings.paper = each.paper;
        settings.orientation = each.orientation;
        ASSERT_GT(print_pages(settings, 2, draw_corners), 0);
        const std::string size = std::to_string(each.medium_width) + ' ' + std::to_string(each.medium_height);
        command_result head = run_command("grep -E '^%%(BoundingBox|Orientation|PageOrientation):' '" + ps +
                                              "' | sort -u; grep -c 'PageSize\\[" + size + "\\]>>setpagedevice' '" +
                                              ps + "'",
                                          directory.path());
        const std::string turned = each.orientation_comment;
        EXPECT_EQ(head.out, std::string("%%BoundingBox: ") + each.bounding_box + "\n%%Orientation: " + turned +
                                "\n%%PageOrientation: " + turned + "\n1\n");
        std::string rearranged = path("rearranged.ps");
        command_result pstops = run_command("PPD= /usr/lib/cups/filter/pstops 1 user title 1 '' '" + ps + "' > '" +
                                                rearranged + "'",
                                            directory.path());
        EXPECT_EQ(pstops.status, 0) << pstops.err;
        for (const std::string &file : {ps, rearranged}) {
            SCOPED_TRACE(file);
            grey_page page = rendered_page(file, directory.path(), dpi);
            EXPECT_NEAR(page.width, each.medium_width * dpi / 72.0, 1);
            EXPECT_NEAR(page.height, each.medium_height * dpi / 72.0, 1);
            /* The whole printable area is inked to its corners, 5 mm from each edge. */
            EXPECT_NEAR(page.left, margin, 1.5);
            EXPECT_NEAR(page.top, margin, 1.5);
            EXPECT_NEAR(page.width - 1 - page.right, margin, 1.5);
            EXPECT_NEAR(page.height - 1 - page.bottom, margin, 1.5);
            /* The sheet's top left: the paper's, or turned a quarter anticlockwise, its
             * bottom left (the big box lies across the landscape sheet, up the paper). */
            const bool landscape = each.orientation == DMORIENT_LANDSCAPE;
            const int across = static_cast<int>(margin) + 2 + (landscape ? 5 : 20);
            const int down = landscape ? page.height - 1 - static_cast<int>(margin) - 20
                                       : static_cast<int>(margin) + 5;
            if (page.width <= across || page.height <= down || down < 0) {
                ADD_FAILURE() << "page too small: " << page.width << "x" << page.height;
                continue;
            }
            EXPECT_LT(page.grey[static_cast<size_t>(down) * page.width + across], 128)
                << "no box at " << across << "," << down;
        }
    }
}

/* A page of many short numbered lines, about 380 KiB of PostScript: six of them
 * take more than a 2 MiB block of pages held in memory, so a block ends inside a page. */
void draw_many_lines(HDC dc, int page)
{
    for (int line = 0; line < 9000; line++) {
        const std::string text = "page " + std::to_string(page) + " line " + std::to_string(line) + " (of the job)";
        TextOut(dc, 100 + line % 7, 60 + (line % 120) * 55, text.data(), static_cast<int>(text.size()));
    }
}

/* A file's bytes without its %%CreationDate line, which tells the second it was written. */
std::string undated(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t date = bytes.find("\n%%CreationDate: ");
    if (date != std::string::npos)
        bytes.erase(date, bytes.find('\n', date + 1) - date);
    return bytes;
}

/* Sets the bound of pages held in memory for a test, the earlier one back after it. */
struct memory_bound_scope {
    explicit memory_bound_scope(size_t bytes) : earlier(postscript_device_set_memory_bound(bytes)) {}
    ~memory_bound_scope() { postscript_device_set_memory_bound(earlier); }
    size_t earlier; /* the bound before the scope, in bytes */
};

/* Held in memory, spilled to the spool from the first page, or from a page midway,
 * the document is the same, every page in order: the spool writes what memory keeps. */
TEST_F(PostScript, PagesPastTheMemoryBoundSpillAndTheDocumentStaysWhole)
{
    struct row {
        const char *name;
        size_t bound; /* bytes of pages held in memory */
    } rows[] = {
        {"spilled from the first page", 0},
        {"held whole", SIZE_MAX},
        {"spilled from the second page", 500 * 1024},
        {"spilled from the third page", 1000 * 1024},
    };
    std::string reference;
    for (const row &each : rows) {
        SCOPED_TRACE(each.name);
        memory_bound_scope bound(each.bound);
        std::string ps = path("many.ps");
        ASSERT_GT(print_pages(ps_file(ps), 6, draw_many_lines), 0) << printer_last_error();
        const std::string document = undated(ps);
        if (reference.empty()) {
            reference = document;
            /* The rows' bounds fall between pages of about the same size, 341 to 500 KiB
             * each, and six of them pass the first 2 MiB block. */
            ASSERT_GT(reference.size(), 2048u * 1024);
            ASSERT_LT(reference.size(), 3000u * 1024);
            command_result pages = run_command("grep -c '^%%Page: ' '" + ps + "'", directory.path());
            EXPECT_EQ(pages.out, "6\n");
            size_t at = 0;
            for (const char *text : {"(page 1 line 0 ", "(page 1 line 8999 ", "(page 2 line 0 ", "(page 3 line 8999 ",
                                     "(page 6 line 8999 "}) {
                const size_t found = reference.find(text, at);
                ASSERT_NE(found, std::string::npos) << text;
                at = found;
            }
            EXPECT_TRUE(reference.ends_with("showpage\n%%PageTrailer\n%%Trailer\n%%EOF\n"));
            command_result render = run_command("gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=nullpage '" + ps + "'",
                                                directory.path());
            EXPECT_EQ(render.status, 0) << render.out << render.err;
            continue;
        }
        EXPECT_EQ(document.size(), reference.size());
        EXPECT_TRUE(document == reference);
    }
}

/* A write that fails, to the spool past the bound or to the output at the end, fails
 * the document with its reason and leaves no file: a file may grow to 64 KiB only. */
TEST_F(PostScript, AFailedWriteOfThePagesFailsTheDocument)
{
    struct row {
        const char *name;
        size_t bound;        /* bytes of pages held in memory */
        const char *words;   /* in printer_last_error */
    } rows[] = {
        {"spool", 0, "cannot finish a page for "},
        {"output", SIZE_MAX, "cannot finish the document for "},
    };
    for (const row &each : rows) {
        SCOPED_TRACE(each.name);
        memory_bound_scope bound(each.bound);
        std::string ps = path("limited.ps");
        HDC dc = printer_dc_create(ps_file(ps));
        ASSERT_NE(dc, nullptr);
        DOCINFO doc = {10, "limited", nullptr};
        ASSERT_GT(StartDoc(dc, &doc), 0);
        /* Past the limit a write fails with EFBIG, the signal ignored. */
        rlimit earlier{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &earlier), 0);
        rlimit limited = earlier;
        limited.rlim_cur = 64 * 1024;
        void (*earlier_action)(int) = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        int results = 1;
        for (int page = 1; page <= 2; page++) {
            results = std::min(results, StartPage(dc));
            draw_many_lines(dc, page);
            results = std::min(results, EndPage(dc));
        }
        results = std::min(results, EndDoc(dc));
        setrlimit(RLIMIT_FSIZE, &earlier);
        std::signal(SIGXFSZ, earlier_action);
        DeleteDC(dc);
        EXPECT_LE(results, 0);
        const std::string error = printer_last_error();
        EXPECT_EQ(error, each.words + ps + ": File too large");
        command_result left = run_command("ls -A '" + directory.path() + "' | grep -vx command-errors.txt", directory.path());
        EXPECT_EQ(left.out, "");
    }
}

} // namespace
