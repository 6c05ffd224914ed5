/* Tests of the printer's PDF documents read back with the poppler tools and qpdf:
 * pages and paper, the text given back (ASCII, Windows-1252 bytes, UTF-8 in several
 * scripts through fallback faces), fonts embedded as subsets with ToUnicode maps,
 * a file the tools accept without a word of complaint, glyphs exactly where the
 * whole-dot advances put them, pages on their way to the file as they end, and
 * outputs that cannot be written failing. */
#include "pdf_tools.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

void text_out(HDC dc, int x, int y, const std::string &text)
{
    TextOut(dc, x, y, text.data(), static_cast<int>(text.size()));
}

class PdfDocument : public pdf_test {};

struct paper_row {
    const char *name;        /* what the row shows */
    short paper;             /* DMPAPER_... */
    short orientation;       /* DMORIENT_... */
    int pages;               /* pages printed */
    const char *page_size;   /* pdfinfo's "Page size:" */
};

class PdfPaper : public PdfDocument, public ::testing::WithParamInterface<paper_row> {};

TEST_P(PdfPaper, PagesAndSizeAsPrinted)
{
    const paper_row &row = GetParam();
    printer_settings settings = pdf_file(path("paper.pdf"));
    settings.paper = row.paper;
    settings.orientation = row.orientation;
    ASSERT_GT(print_pages(settings, row.pages,
                          [](HDC dc, int page) { text_out(dc, 0, 0, "page " + std::to_string(page)); }),
              0)
        << printer_last_error();
    command_result info = run_command("pdfinfo '" + settings.name + "'", directory.path());
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(info.err, "");
    EXPECT_NE(info.out.find("Pages:           " + std::to_string(row.pages) + "\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find(std::string("Page size:       ") + row.page_size), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Title:           pdf test\n"), std::string::npos) << info.out;
    /* Each page holds its own text, in order. */
    for (int page = 1; page <= row.pages; page++) {
        std::vector<pdf_word> words = pdf_words(settings.name, page, directory.path());
        ASSERT_EQ(words.size(), 2u) << row.name << " page " << page;
        EXPECT_EQ(words[1].text, std::to_string(page));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PdfPaper, ::testing::Values(
    /* name, paper, orientation, pages, page_size */
    paper_row{"A4, three pages", DMPAPER_A4, DMORIENT_PORTRAIT, 3, "595.276 x 841.89 pts (A4)"},
    paper_row{"Letter", DMPAPER_LETTER, DMORIENT_PORTRAIT, 1, "612 x 792 pts (letter)"},
    paper_row{"A4 landscape", DMPAPER_A4, DMORIENT_LANDSCAPE, 2, "841.89 x 595.276 pts (A4)"},
    paper_row{"Letter landscape", DMPAPER_LETTER, DMORIENT_LANDSCAPE, 1, "792 x 612 pts (letter)"}));

struct text_row {
    const char *name;        /* what the row shows */
    const char *face;        /* the face asked for */
    std::string drawn;       /* the bytes given to TextOut */
    std::string read;        /* what pdftotext gives back (UTF-8) */
};

class PdfText : public PdfDocument, public ::testing::WithParamInterface<text_row> {};

TEST_P(PdfText, ExtractedAsDrawn)
{
    const text_row &row = GetParam();
    std::string file = path("text.pdf");
    ASSERT_GT(print_pages(pdf_file(file), 1,
                          [&](HDC dc, int) {
                              HFONT font = CreateFont(100, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, row.face);
                              HGDIOBJ previous = SelectObject(dc, font);
                              text_out(dc, 100, 100, row.drawn);
                              SelectObject(dc, previous);
                              DeleteObject(font);
                          }),
              0);
    command_result text = run_command("pdftotext -raw '" + file + "' -", directory.path());
    EXPECT_EQ(text.err, "");
    EXPECT_EQ(text.out, row.read + "\n\f") << row.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, PdfText, ::testing::Values(
    /* name, face, drawn, read */
    text_row{"ASCII", "DejaVu Sans", "The quick brown fox, 0123456789!", "The quick brown fox, 0123456789!"},
    text_row{"string delimiters", "DejaVu Sans", "(a) \\b\\ [c] <d> 'e' *f* y%", "(a) \\b\\ [c] <d> 'e' *f* y%"},
    text_row{"Windows-1252 bytes", "DejaVu Serif", "\x93quoted\x94 caf\xe9 \x80 5 \x96 na\xefve",
             "\xE2\x80\x9Cquoted\xE2\x80\x9D caf\xC3\xA9 \xE2\x82\xAC 5 \xE2\x80\x93 na\xC3\xAFve"},
    text_row{"UTF-8 Latin", "DejaVu Serif", "caf\xC3\xA9 \xC3\xA6\xC3\xB8\xC3\xA5 \xC5\x93",
             "caf\xC3\xA9 \xC3\xA6\xC3\xB8\xC3\xA5 \xC5\x93"},
    text_row{"Greek", "Liberation Mono", "\xCE\x91\xCE\xB2\xCE\xB3 \xCE\xB4\xCE\xAD\xCE\xBB\xCF\x84\xCE\xB1",
             "\xCE\x91\xCE\xB2\xCE\xB3 \xCE\xB4\xCE\xAD\xCE\xBB\xCF\x84\xCE\xB1"},
    text_row{"Cyrillic", "Noto Sans", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80",
             "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80"},
    text_row{"box drawing from a fallback face", "Noto Serif",
             "a\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90" "b", "a\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90" "b"},
    text_row{"CJK from a fallback face", "DejaVu Sans", "x \xE4\xB8\xAD\xE6\x96\x87 y",
             "x \xE4\xB8\xAD\xE6\x96\x87 y"},
    text_row{"a control character and an undefined byte", "DejaVu Sans", "a\x01" "b\x81" "c",
             "a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c"}));

TEST_F(PdfDocument, EveryFontEmbeddedAsSubsetWithUnicode)
{
    std::string file = path("fonts.pdf");
    ASSERT_GT(print_pages(pdf_file(file), 2,
                          [](HDC dc, int page) {
                              HFONT font = CreateFont(100, page == 1 ? 0 : 60, 0, 0, page == 1 ? FW_NORMAL : FW_BOLD,
                                                      0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Serif");
                              HGDIOBJ previous = SelectObject(dc, font);
                              text_out(dc, 0, 0, "Serif \xCE\xB1 \xE4\xB8\xAD \xE2\x94\x80");
                              SelectObject(dc, previous);
                              DeleteObject(font);
                          }),
              0);
    command_result fonts = run_command("pdffonts '" + file + "'", directory.path());
    EXPECT_EQ(fonts.err, "");
    std::istringstream lines(fonts.out);
    std::string line;
    int listed = 0;
    for (int number = 0; std::getline(lines, line); number++) {
        if (number < 2 || line.empty())
            continue; /* the heading and its rule */
        listed++;
        /* a subset's name starts with six capitals and a plus */
        EXPECT_TRUE(std::regex_search(line, std::regex("^[A-Z]{6}\\+"))) << line;
        /* embedded, a subset, with a ToUnicode map; the encoding is the font's own one-byte CMap */
        EXPECT_NE(line.find("Custom           yes yes yes"), std::string::npos) << line;
    }
    /* regular and bold serif, and at least the CJK fallback */
    EXPECT_GE(listed, 3) << fonts.out;
    /* The CJK face's CFF font is embedded alone (not in an OpenType file), so that
     * readers find its glyphs through its charset. */
    EXPECT_NE(fonts.out.find("CID Type 0C  "), std::string::npos) << "a CFF face (the CJK one)\n" << fonts.out;
    EXPECT_NE(fonts.out.find("CID TrueType"), std::string::npos) << fonts.out;
}

struct twin_row {
    const char *family;      /* installed as Type 1 and as OpenType */
    const char *font_name;   /* part of the embedded font's name */
};

class PdfTwinFace : public PdfDocument, public ::testing::WithParamInterface<twin_row> {};

/* A PDF cannot embed a Type 1 face as the printer needs, so a family that also comes
 * as OpenType prints in that form, embedded, rather than in a face viewers must guess. */
TEST_P(PdfTwinFace, PrintsEmbeddedInItsOpenTypeForm)
{
    const twin_row &row = GetParam();
    std::string listed = run_command(std::string("fc-list '") + row.family + "' fontformat", directory.path()).out;
    if (listed.find("Type 1") == std::string::npos || listed.find("CFF") == std::string::npos)
        GTEST_SKIP() << row.family << " is not installed in both forms here";
    std::string file = path("twin.pdf");
    ASSERT_GT(print_pages(pdf_file(file), 1,
                          [&](HDC dc, int) {
                              HFONT font = CreateFont(100, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, row.family);
                              HGDIOBJ previous = SelectObject(dc, font);
                              text_out(dc, 0, 0, "Narrow text");
                              SelectObject(dc, previous);
                              DeleteObject(font);
                          }),
              0);
    command_result fonts = run_command("pdffonts '" + file + "'", directory.path());
    EXPECT_NE(fonts.out.find(row.font_name), std::string::npos) << fonts.out;
    EXPECT_EQ(fonts.out.find(" no "), std::string::npos) << fonts.out;
    command_result render = run_command("pdftoppm -r 50 -png '" + file + "' '" + path("twin") + "'", directory.path());
    EXPECT_EQ(render.err, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, PdfTwinFace, ::testing::Values(
    /* family, font_name */
    twin_row{"Nimbus Sans Narrow", "NimbusSansNarrow-Regular"},
    twin_row{"Nimbus Roman", "NimbusRoman-Regular"}));

/* A document with a bit of everything the device draws passes the strictest readers quietly. */
TEST_F(PdfDocument, ToolsFindNothingToComplainAbout)
{
    std::string file = path("check.pdf");
    ASSERT_GT(print_pages(pdf_file(file), 2,
                          [](HDC dc, int page) {
                              HFONT font = CreateFont(90, 0, 0, 0, page == 1 ? FW_LIGHT : FW_BOLD, page == 2, 1, 1, 0,
                                                      0, 0, 0, 0, "Liberation Mono");
                              HGDIOBJ previous = SelectObject(dc, font);
                              SetBkColor(dc, RGB(255, 255, 0));
                              text_out(dc, 0, 0, "text (with) \\ delimiters \xCE\xB1\xE4\xB8\xAD\xE2\x94\x80");
                              HPEN dashed = CreatePen(PS_DASH, 3, RGB(0, 0, 255));
                              HGDIOBJ old_pen = SelectObject(dc, dashed);
                              Rectangle(dc, 0, 200, 1200, 900);
                              MoveTo(dc, 0, 1000);
                              LineTo(dc, 1200, 1100);
                              SelectObject(dc, old_pen);
                              DeleteObject(dashed);
                              SelectObject(dc, previous);
                              DeleteObject(font);
                          }),
              0);
    command_result check = run_command("qpdf --check '" + file + "'", directory.path());
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_NE(check.out.find("No syntax or stream encoding errors found"), std::string::npos) << check.out;
    EXPECT_EQ(check.err, "");
    command_result info = run_command("pdfinfo '" + file + "'", directory.path());
    EXPECT_EQ(info.status, 0);
    EXPECT_EQ(info.err, "");
    command_result render = run_command("pdftoppm -r 50 -png '" + file + "' '" + path("page") + "'", directory.path());
    EXPECT_EQ(render.status, 0);
    EXPECT_EQ(render.err, "");
    struct stat rendered;
    EXPECT_EQ(stat(path("page-1.png").c_str(), &rendered), 0);
    EXPECT_EQ(stat(path("page-2.png").c_str(), &rendered), 0);
}

struct position_row {
    const char *name;        /* what the row shows */
    const char *face;        /* CreateFont's face, height, width and weight */
    int height;
    int width;
    int weight;
    std::string drawn;       /* words separated by blanks */
};

class PdfPositions : public PdfDocument, public ::testing::WithParamInterface<position_row> {};

/* pdftotext gives each word's box from its first glyph's origin to its last glyph's
 * advance: every word must begin where the measured extent of the text before it
 * ends, and end where its own extent does, within rounding. */
TEST_P(PdfPositions, WordsWhereTheAdvancesPutThem)
{
    const position_row &row = GetParam();
    std::string file = path("positions.pdf");
    constexpr int left = 300;
    std::vector<long> before; /* the extent of the text before each byte offset, dots */
    ASSERT_GT(print_pages(pdf_file(file), 1,
                          [&](HDC dc, int) {
                              HFONT font = CreateFont(row.height, row.width, 0, 0, row.weight, 0, 0, 0, 0, 0, 0, 0, 0,
                                                      row.face);
                              HGDIOBJ previous = SelectObject(dc, font);
                              for (size_t at = 0; at <= row.drawn.size(); at++) {
                                  DWORD extent = GetTextExtent(dc, row.drawn.data(), static_cast<int>(at));
                                  before.push_back(LOWORD(extent));
                              }
                              text_out(dc, left, 400, row.drawn);
                              SelectObject(dc, previous);
                              DeleteObject(font);
                          }),
              0);
    std::vector<pdf_word> words = pdf_words(file, 1, directory.path());
    ASSERT_FALSE(words.empty());
    constexpr double margin_points = 5.0 * 72 / 25.4;
    constexpr double points_per_dot = 72.0 / 600;
    size_t searched = 0;
    std::string joined;
    for (const pdf_word &word : words) {
        size_t at = row.drawn.find(word.text, searched);
        ASSERT_NE(at, std::string::npos) << word.text;
        size_t end = at + word.text.size();
        EXPECT_NEAR(word.x_min, margin_points + (left + before[at]) * points_per_dot, 0.01) << word.text;
        EXPECT_NEAR(word.x_max, margin_points + (left + before[end]) * points_per_dot, 0.01) << word.text;
        searched = end;
        joined += word.text;
    }
    std::string unspaced = row.drawn;
    unspaced.erase(std::remove(unspaced.begin(), unspaced.end(), ' '), unspaced.end());
    EXPECT_EQ(joined, unspaced);
}

INSTANTIATE_TEST_SUITE_P(Cases, PdfPositions, ::testing::Values(
    /* name, face, height, width, weight, drawn */
    position_row{"proportional", "DejaVu Sans", 100, 0, FW_NORMAL, "Wide iii MMM lj ,.;"},
    position_row{"stretched across", "DejaVu Serif", 83, 61, FW_NORMAL, "Stretched text: WAVE ill"},
    position_row{"bold, narrowed", "Noto Serif", 120, 30, FW_BOLD, "Bold narrow Wq"},
    position_row{"fallback runs between", "Liberation Mono", 90, 0, FW_NORMAL,
                 "ab \xE4\xB8\xAD\xE6\x96\x87 cd \xE2\x94\x8C\xE2\x94\x80 ef"}));

TEST_F(PdfDocument, PagesReachTheFileAsTheyEnd)
{
    std::string file = path("streamed.pdf");
    HDC dc = printer_dc_create(pdf_file(file));
    ASSERT_NE(dc, nullptr);
    DOCINFO doc = {10, "streamed", nullptr};
    ASSERT_GT(StartDoc(dc, &doc), 0);
    struct stat written;
    off_t sizes[3] = {};
    /* Pages of varied numbers, which pack less well than words: several kB each. */
    unsigned seed = 12345;
    for (int page = 0; page < 150; page++) {
        StartPage(dc);
        for (int line = 0; line < 100; line++) {
            std::string text;
            for (int number = 0; number < 8; number++) {
                seed = seed * 1103515245 + 12345;
                text += std::to_string(seed >> 8) + " ";
            }
            text_out(dc, 0, line * 60, text);
        }
        ASSERT_GT(EndPage(dc), 0);
        /* Until the document is whole it grows in a new file beside the chosen one. */
        ASSERT_EQ(stat(file.c_str(), &written), -1);
        std::string growing;
        for (const auto &entry : std::filesystem::directory_iterator(directory.path()))
            growing = entry.path().string();
        ASSERT_EQ(growing.rfind(path(".streamed.pdf-"), 0), 0u) << growing;
        ASSERT_EQ(stat(growing.c_str(), &written), 0);
        if (page % 50 == 49)
            sizes[page / 50] = written.st_size;
    }
    /* Before the document ends, the file grows with the pages. */
    EXPECT_GT(sizes[0], 0);
    EXPECT_GT(sizes[1], sizes[0]);
    EXPECT_GT(sizes[2], sizes[1]);
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    command_result info = run_command("pdfinfo '" + file + "'", directory.path());
    EXPECT_NE(info.out.find("Pages:           150\n"), std::string::npos) << info.out << info.err;
}

/* Sheets drawing the frame of the sheet before (the same boxes before their text)
 * share one stream holding it; a new frame is written whole and then shared in
 * turn, sheets that are all frame are that stream alone, and every sheet still
 * reads back as drawn. */
TEST_F(PdfDocument, SheetsOfTheFrameBeforeShareIt)
{
    struct sheet_row {
        int frame;               /* which boxes are drawn first: 0 or 1 */
        const char *word;        /* drawn after them; "" none */
        size_t streams;          /* the page's content streams */
        bool shares_before;      /* its first stream is the one of the page before */
    };
    const sheet_row sheets[] = {
        {0, "alpha", 1, false}, {0, "beta", 2, false}, {0, "gamma", 2, true}, {1, "delta", 1, false},
        {1, "zeta", 2, false},  {1, "", 1, false},     {1, "", 1, false},      {1, "", 1, true},
    };
    std::string file = path("frames.pdf");
    ASSERT_GT(print_pages(pdf_file(file), static_cast<int>(std::size(sheets)),
                          [&](HDC dc, int page) {
                              const sheet_row &sheet = sheets[page - 1]; /* pages count from 1 */
                              const int shift = sheet.frame * 200;
                              Rectangle(dc, 50 + shift, 50, 2000, 3000);
                              Rectangle(dc, 2100, 50 + shift, 4000, 3000);
                              MoveTo(dc, 50, 1500 + shift);
                              LineTo(dc, 4000, 1500 + shift);
                              if (*sheet.word)
                                  text_out(dc, 300, 300, sheet.word);
                          }),
              0);
    command_result pages = run_command("qpdf --show-pages '" + file + "'", directory.path());
    ASSERT_EQ(pages.status, 0) << pages.err;
    /* "page N: X 0 R" then "  content:" and one "    Y 0 R" line a stream. */
    std::vector<std::vector<std::string>> contents;
    std::istringstream lines(pages.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("page ", 0) == 0)
            contents.emplace_back();
        else if (line.rfind("    ", 0) == 0 && !contents.empty())
            contents.back().push_back(line.substr(4));
    }
    ASSERT_EQ(contents.size(), std::size(sheets)) << pages.out;
    for (size_t i = 0; i < std::size(sheets); i++) {
        const sheet_row &sheet = sheets[i];
        ASSERT_EQ(contents[i].size(), sheet.streams) << "page " << i + 1 << "\n" << pages.out;
        EXPECT_EQ(i > 0 && contents[i][0] == contents[i - 1][0], sheet.shares_before)
            << "page " << i + 1 << "\n" << pages.out;
        const std::string page = std::to_string(i + 1);
        command_result text =
            run_command("pdftotext -f " + page + " -l " + page + " '" + file + "' -", directory.path());
        EXPECT_EQ(text.out.substr(0, text.out.find_first_of("\n\f")), sheet.word) << "page " << page;
    }
    command_result check = run_command("qpdf --check '" + file + "'", directory.path());
    EXPECT_EQ(check.status, 0) << check.out << check.err;
}

struct unwritable_row {
    const char *name;        /* what the row shows */
    const char *path;        /* the output; "DIR" is the test's directory */
    bool start_fails;        /* StartDoc fails; otherwise the document does by its end */
    const char *words;       /* in printer_last_error */
};

/* What the printer told its failure report, in order. */
std::vector<std::string> &reported_failures()
{
    static std::vector<std::string> texts;
    return texts;
}

void record_failure(const char *text) { reported_failures().push_back(text); }

class PdfUnwritable : public PdfDocument, public ::testing::WithParamInterface<unwritable_row> {
protected:
    void SetUp() override
    {
        PdfDocument::SetUp();
        reported_failures().clear();
        printer_set_failure_report(record_failure);
    }
    void TearDown() override
    {
        printer_set_failure_report(nullptr);
        PdfDocument::TearDown();
    }
};

/* The document fails with the reason in printer_last_error's words, and the failure
 * report is told of it once, as it happens, in the same words. */
TEST_P(PdfUnwritable, FailsWithWords)
{
    const unwritable_row &row = GetParam();
    std::string target = row.path;
    if (target.rfind("DIR", 0) == 0)
        target = directory.path() + target.substr(3);
    HDC dc = printer_dc_create(pdf_file(target));
    ASSERT_NE(dc, nullptr);
    DOCINFO doc = {10, "job", nullptr};
    int started = StartDoc(dc, &doc);
    if (row.start_fails) {
        EXPECT_LE(started, 0) << row.name;
    } else {
        ASSERT_GT(started, 0) << row.name;
        int results = 1;
        for (int page = 0; page < 40; page++) {
            results = std::min(results, StartPage(dc));
            for (int line = 0; line < 60; line++)
                text_out(dc, 0, line * 60, "a line of text that fills the buffers " + std::to_string(line * page));
            results = std::min(results, EndPage(dc));
        }
        results = std::min(results, EndDoc(dc));
        EXPECT_LE(results, 0) << row.name;
    }
    EXPECT_NE(std::string(printer_last_error()).find(row.words), std::string::npos)
        << row.name << ": " << printer_last_error();
    EXPECT_EQ(reported_failures(), std::vector<std::string>{printer_last_error()}) << row.name;
    DeleteDC(dc);
}

INSTANTIATE_TEST_SUITE_P(Cases, PdfUnwritable, ::testing::Values(
    /* name, path, start_fails, words */
    unwritable_row{"missing directory", "DIR/none/out.pdf", true, "/none/out.pdf: No such file or directory"},
    unwritable_row{"a directory", "DIR", true, "Is a directory"},
    unwritable_row{"device full", "/dev/full", false, "No space left on device"}));

} // namespace
