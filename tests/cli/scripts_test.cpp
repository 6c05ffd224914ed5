/* Text as the world writes it, end to end: one small file per script
 * (tests/fixtures/scripts) printed by qsheet to PDF, read back with pdftotext as
 * written, its lines keeping the grid (every line of a file spans the same cells,
 * found from the glyph boxes of pdftotext -bbox), and its rendered ink (pdftoppm)
 * inside those cells. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <sstream>

#include "qsheet_runner.h"

namespace {

struct script_row {
    const char *case_name;
    const char *file;           /* under tests/fixtures/scripts */
    const char *face;           /* --font */
    bool columns_align;         /* every line has its words at the same places (a table) */
    const char *extracted;      /* the text expected back when it is not the file's (null: the file) */
};

void PrintTo(const script_row &row, std::ostream *out) { *out << row.case_name; }

const char mono[] = "DejaVu Sans Mono";
const char proportional[] = "MS Serif";

// case, fixture, face, columns align, extracted text when not the file's
const script_row script_rows[] = {
    {"latin_marks_nfc_and_nfd", "latin_marks.txt", mono, false, nullptr},
    {"greek", "greek.txt", mono, false, nullptr},
    {"cyrillic", "cyrillic.txt", mono, false, nullptr},
    {"cjk_and_latin_table", "cjk_table.txt", mono, true, nullptr},
    {"cjk_and_latin_table_proportional_face", "cjk_table.txt", proportional, false, nullptr},
    {"hebrew", "hebrew.txt", mono, false, nullptr},
    {"arabic", "arabic.txt", mono, false, nullptr},
    {"arabic_fallback_face", "arabic.txt", "Liberation Mono", false, nullptr},
    {"latin_and_arabic", "latin_arabic.txt", mono, false, nullptr},
    {"emoji_and_symbols", "symbols.txt", mono, false, nullptr},
    {"box_drawing", "box_drawing.txt", mono, false, nullptr},
    {"zero_width_joiner_sequences", "zwj.txt", mono, false, nullptr},
    {"characters_no_face_has", "missing.txt", mono, false, nullptr},
    {"invalid_utf8_next_to_valid", "invalid_utf8.txt", mono, false,
     "|caf\xC3\xA9 na\xC3\xAFve \xC3\xBF\xC3\xBE \xC3\xA2\xE2\x80\x9A end   |\n|valid: caf\xC3\xA9 \xE2\x82\xAC 3        |\n"},
};

std::string fixture(const char *file)
{
    return read_file(std::string(QS_SOURCE_DIR "/tests/fixtures/scripts/") + file).value_or("");
}

/* The text without blanks, bars and the bidirectional embedding marks pdftotext
 * adds around right-to-left runs: what remains are the characters in reading order. */
std::string letters(const std::string &text)
{
    std::string kept;
    for (size_t at = 0; at < text.size(); at++) {
        unsigned char c = static_cast<unsigned char>(text[at]);
        if (c == ' ' || c == '\n' || c == '\f' || c == '|')
            continue;
        /* U+202A..U+202E: E2 80 AA..AE */
        if (c == 0xE2 && at + 2 < text.size() && static_cast<unsigned char>(text[at + 1]) == 0x80 &&
            static_cast<unsigned char>(text[at + 2]) >= 0xAA && static_cast<unsigned char>(text[at + 2]) <= 0xAE) {
            at += 2;
            continue;
        }
        kept += text[at];
    }
    return kept;
}

/* One word of pdftotext -bbox, in points. */
struct word_box {
    double x_min, y_min, x_max, y_max;
    std::string text;
};

double attribute(const std::string &line, const std::string &name)
{
    size_t at = line.find(name + "=\"");
    return at == std::string::npos ? -1 : std::stod(line.substr(at + name.size() + 2));
}

/* The words of page 1 by line, top to bottom, each line's words left to right.
 * Words of other faces and raised marks move a word's box a little up or down:
 * a line is the words within 3 points of each other (a quarter of the pitch of 66
 * lines a page). */
std::vector<std::vector<word_box>> words_by_line(const std::string &pdf)
{
    qsheet_result boxes = run_program("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    std::vector<word_box> words;
    std::istringstream in(boxes.out);
    std::string line;
    while (std::getline(in, line))
        if (line.find("<word ") != std::string::npos)
        {
            size_t text_at = line.find('>') + 1;
            words.push_back({attribute(line, "xMin"), attribute(line, "yMin"), attribute(line, "xMax"),
                             attribute(line, "yMax"), line.substr(text_at, line.find('<', text_at) - text_at)});
        }
    std::sort(words.begin(), words.end(), [](const word_box &a, const word_box &b) { return a.y_max < b.y_max; });
    std::vector<std::vector<word_box>> lines;
    for (const word_box &word : words) {
        if (lines.empty() || word.y_max - lines.back().front().y_max > 3.0)
            lines.emplace_back();
        lines.back().push_back(word);
    }
    for (auto &words_of_line : lines)
        std::sort(words_of_line.begin(), words_of_line.end(),
                  [](const word_box &a, const word_box &b) { return a.x_min < b.x_min; });
    return lines;
}

/* A grey image (P5) as its size and where its pixels begin; false when it is none.
 * Its header may hold comments (ghostscript writes one). */
bool grey_image(const std::string &image, int &width, int &height, size_t &start)
{
    size_t at = 0;
    long fields[4] = {0, 0, 0, 0};
    for (int field = 0; field < 4; field++) {
        while (at < image.size() && (std::isspace(static_cast<unsigned char>(image[at])) || image[at] == '#')) {
            if (image[at] == '#')
                at = image.find('\n', at);
            else
                at++;
        }
        if (at >= image.size())
            return false;
        if (field == 0) {
            if (image.compare(at, 2, "P5") != 0)
                return false;
            at += 2;
            continue;
        }
        size_t used = 0;
        fields[field] = std::stol(image.substr(at, 12), &used);
        at += used;
    }
    width = static_cast<int>(fields[1]);
    height = static_cast<int>(fields[2]);
    start = at + 1;
    return width > 0 && height > 0;
}

/* Page 1 rendered in grey at dpi; the columns of pixels darker than half holding ink, as a range. */
struct ink_extent {
    int left = -1;
    int right = -1;
};

ink_extent rendered_ink(const std::string &pdf, const std::string &prefix, int dpi)
{
    run_program("pdftoppm", {"-gray", "-r", std::to_string(dpi), "-f", "1", "-l", "1", pdf, prefix});
    std::string image = read_file(prefix + "-1.pgm").value_or("");
    ink_extent ink;
    int width = 0, height = 0;
    size_t start = 0;
    if (!grey_image(image, width, height, start))
        return ink;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            size_t at = start + static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            if (at < image.size() && static_cast<unsigned char>(image[at]) < 128) {
                ink.left = ink.left < 0 ? x : std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
        }
    return ink;
}

/* A scratch directory where qsheet prints a fixture file. */
class fixture_printing : public scratch_test {
protected:
    /* Prints the fixture file one virtual page a sheet, without captions or borders,
     * in face (numbered: with line numbers) to out.pdf, its text left in content;
     * returns the PDF's path, or "" after reporting why it could not. */
    std::string print_fixture(const char *file, const char *face, bool numbered, std::string &content)
    {
        content = fixture(file);
        if (content.empty()) {
            ADD_FAILURE() << "no fixture " << file;
            return "";
        }
        put("text.txt", content);
        qsheet_result result = qsheet({"--vpages=1", "--no-captions", "--no-borders",
                                       numbered ? "--line-numbers" : "--no-line-numbers", "--font", face, "-q", "-o",
                                       "out.pdf", "text.txt"});
        if (result.exit_status != 0) {
            ADD_FAILURE() << file << ": " << result.err;
            return "";
        }
        return in_work("out.pdf");
    }
};

class script_files : public fixture_printing, public ::testing::WithParamInterface<script_row> {};

TEST_P(script_files, print_as_written_and_keep_the_grid)
{
    const script_row &row = GetParam();
    std::string content;
    const std::string pdf = print_fixture(row.file, row.face, false, content);
    ASSERT_FALSE(pdf.empty());

    // Extracted as written, whatever the direction of its lines.
    std::string expected = row.extracted ? row.extracted : content;
    EXPECT_EQ(letters(pdf_text(pdf)), letters(expected)) << pdf_text(pdf);

    // The grid: every line of the file spans the same cells, from its first bar
    // or frame to its last, and a table's columns line up.
    std::vector<std::vector<word_box>> lines = words_by_line(pdf);
    ASSERT_EQ(lines.size(), static_cast<size_t>(std::count(content.begin(), content.end(), '\n')));
    const std::vector<word_box> &first = lines.front();
    double left = first.front().x_min;
    double right = 0;
    for (const word_box &box : first)
        right = std::max(right, box.x_max);
    double leftmost = left;
    double rightmost = right;
    for (const auto &words : lines)
        for (const word_box &box : words) {
            leftmost = std::min(leftmost, box.x_min);
            rightmost = std::max(rightmost, box.x_max);
        }
    if (std::string(row.face) != proportional) {
        for (const auto &words : lines) {
            double top = words.front().y_min;
            double line_right = 0;
            for (const word_box &box : words)
                line_right = std::max(line_right, box.x_max);
            EXPECT_NEAR(words.front().x_min, left, 0.05) << "line at " << top;
            EXPECT_NEAR(line_right, right, 0.05) << "line at " << top;
            if (row.columns_align) {
                ASSERT_EQ(words.size(), first.size()) << "line at " << top;
                for (size_t w = 0; w < words.size(); w++)
                    EXPECT_NEAR(words[w].x_min, first[w].x_min, 0.05) << "line at " << top << ", word " << w;
            }
        }
    }

    // What is drawn stays inside those cells (a glyph too wide would show past them).
    const int dpi = 150;
    ink_extent ink = rendered_ink(pdf, in_work("page"), dpi);
    ASSERT_GE(ink.left, 0) << "nothing was drawn";
    double points_per_pixel = 72.0 / dpi;
    EXPECT_GE(ink.left * points_per_pixel, leftmost - 1.0);
    EXPECT_LE((ink.right + 1) * points_per_pixel, rightmost + 1.0);
}

INSTANTIATE_TEST_SUITE_P(rows, script_files, ::testing::ValuesIn(script_rows),
                         [](const auto &row_info) { return std::string(row_info.param.case_name); });

/* A grey image (P5) held whole: dark(x, y) for a pixel darker than half. */
struct grey_pixels {
    std::string bytes;
    int width = 0, height = 0;
    size_t start = 0;
    bool dark(int x, int y) const
    {
        size_t at = start + static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
        return at < bytes.size() && static_cast<unsigned char>(bytes[at]) < 128;
    }
};

grey_pixels read_grey(const std::string &path)
{
    grey_pixels image;
    image.bytes = read_file(path).value_or("");
    if (!grey_image(image.bytes, image.width, image.height, image.start))
        image.width = image.height = 0;
    return image;
}

/* The bands of rows holding ink, top to bottom, as [top, bottom]. */
std::vector<std::pair<int, int>> ink_bands(const grey_pixels &image)
{
    std::vector<std::pair<int, int>> bands;
    bool open = false;
    for (int y = 0; y < image.height; y++) {
        bool ink = false;
        for (int x = 0; x < image.width && !ink; x++)
            ink = image.dark(x, y);
        if (ink && open)
            bands.back().second = y;
        else if (ink)
            bands.push_back({y, y});
        open = ink;
    }
    return bands;
}

/* Which stretches of 4 pixels across hold ink between rows top and bottom. */
std::vector<bool> inked_columns(const grey_pixels &image, int top, int bottom)
{
    std::vector<bool> columns(static_cast<size_t>(image.width / 4 + 1), false);
    for (int y = top; y <= bottom && y < image.height; y++)
        for (int x = 0; x < image.width; x++)
            if (image.dark(x, y))
                columns[static_cast<size_t>(x / 4)] = true;
    return columns;
}

class postscript_scripts : public scratch_test, public ::testing::WithParamInterface<const char *> {};

TEST_P(postscript_scripts, draw_the_glyphs_the_pdf_draws)
{
    // The same file to PDF and to PostScript, both rendered by ghostscript: every
    // line of the PDF has its ink in the same places across in the PostScript.
    put("text.txt", fixture(GetParam()));
    for (const char *output : {"out.pdf", "out.ps"}) {
        qsheet_result result = qsheet({"--vpages=1", "--no-captions", "--no-borders", "--font", mono, "-q", "-o",
                                       output, "text.txt"});
        ASSERT_EQ(result.exit_status, 0) << result.err;
        qsheet_result rendered =
            run_program("gs", {"-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pgmraw", "-r100", "-dTextAlphaBits=4",
                               "-dGraphicsAlphaBits=4", "-dLastPage=1",
                               "-sOutputFile=" + in_work(std::string(output) + ".pgm"), in_work(output)});
        ASSERT_EQ(rendered.exit_status, 0) << rendered.err;
    }
    grey_pixels from_pdf = read_grey(in_work("out.pdf.pgm"));
    grey_pixels from_ps = read_grey(in_work("out.ps.pgm"));
    // The PostScript's page size is in whole points: a pixel either way.
    ASSERT_NEAR(from_ps.width, from_pdf.width, 1);
    ASSERT_NEAR(from_ps.height, from_pdf.height, 1);
    std::vector<std::pair<int, int>> bands = ink_bands(from_pdf);
    ASSERT_FALSE(bands.empty());
    for (const auto &[top, bottom] : bands) {
        std::vector<bool> expected = inked_columns(from_pdf, top, bottom);
        std::vector<bool> drawn = inked_columns(from_ps, top, bottom);
        /* A stretch inked in one counts as found when the other has ink in it or
         * next to it: the two font formats antialias a little differently. */
        auto near = [](const std::vector<bool> &columns, size_t c) {
            return columns[c] || (c > 0 && columns[c - 1]) || (c + 1 < columns.size() && columns[c + 1]);
        };
        long both = 0, either = 0;
        for (size_t c = 0; c < std::min(expected.size(), drawn.size()); c++) {
            if (!expected[c] && !drawn[c])
                continue;
            either++;
            both += expected[c] ? near(drawn, c) : near(expected, c);
        }
        EXPECT_GE(static_cast<double>(both), 0.9 * static_cast<double>(either))
            << "rows " << top << " to " << bottom << ": " << both << " of " << either;
    }
}

INSTANTIATE_TEST_SUITE_P(files, postscript_scripts,
                         ::testing::Values("latin_marks.txt", "cjk_table.txt", "hebrew.txt", "arabic.txt",
                                           "symbols.txt", "zwj.txt"),
                         [](const auto &file_info) {
                             std::string name = file_info.param;
                             return name.substr(0, name.find('.'));
                         });

struct numbered_row {
    const char *case_name;
    const char *file;           /* under tests/fixtures/scripts, no blanks at the ends of its lines */
    bool page_right_to_left;    /* pdftotext reads the page from the right (most of its text is) */
};

void PrintTo(const numbered_row &row, std::ostream *out) { *out << row.case_name; }

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line != "\f")
            lines.push_back(line);
    return lines;
}

class numbered_lines_of_scripts : public fixture_printing, public ::testing::WithParamInterface<numbered_row> {};

TEST_P(numbered_lines_of_scripts, keep_the_number_at_the_left_and_the_text_as_written)
{
    // With line numbers every line's number is at the left in one column, its
    // text starts a blank after it whatever its direction, and the line reads back
    // as its number and its text as written (or, where pdftotext reads the page
    // from the right, its text then the number).
    const numbered_row &row = GetParam();
    std::string content;
    const std::string pdf = print_fixture(row.file, mono, true, content);
    ASSERT_FALSE(pdf.empty());
    std::vector<std::string> written = lines_of(content);
    std::vector<std::string> extracted = lines_of(pdf_text(pdf));
    ASSERT_EQ(extracted.size(), written.size()) << pdf_text(pdf);
    std::vector<std::vector<word_box>> lines = words_by_line(pdf);
    ASSERT_EQ(lines.size(), written.size());
    for (size_t index = 0; index < written.size(); index++) {
        std::string number = std::to_string(index + 1) + ":";
        SCOPED_TRACE("line " + number + " " + written[index]);
        EXPECT_EQ(letters(extracted[index]),
                  letters(row.page_right_to_left ? written[index] + number : number + written[index]));
        const std::vector<word_box> &words = lines[index];
        ASSERT_GE(words.size(), 2u);
        EXPECT_EQ(words[0].text, number);
        EXPECT_NEAR(words[0].x_min, lines[0][0].x_min, 0.05);
        double cell = (words[0].x_max - words[0].x_min) / static_cast<double>(number.size());
        EXPECT_NEAR(words[1].x_min, words[0].x_max + cell, 0.05);
    }
}

// case, fixture, pdftotext reads the page right to left
const numbered_row numbered_rows[] = {
    {"latin", "numbered_latin.txt", false},
    {"hebrew", "numbered_hebrew.txt", true},
    {"arabic", "numbered_arabic.txt", true},
    {"latin_hebrew_arabic_mixed", "numbered_mixed.txt", false},
};

INSTANTIATE_TEST_SUITE_P(rows, numbered_lines_of_scripts, ::testing::ValuesIn(numbered_rows),
                         [](const auto &row_info) { return std::string(row_info.param.case_name); });

class wide_characters : public scratch_test {};

TEST_F(wide_characters, forty_fill_eighty_columns_and_the_forty_first_wraps)
{
    // 80 columns: 40 wide characters are one line, 41 are two with the last alone.
    std::string content = fixture("cjk_wrap.txt");
    put("wide.txt", content);
    qsheet_result result = qsheet({"--vpages=1", "--columns=80", "--no-captions", "--no-borders", "--font", mono,
                                   "-q", "-o", "out.pdf", "wide.txt"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    std::istringstream printed(pdf_text(in_work("out.pdf")));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(printed, line))
        if (!letters(line).empty())
            lines.push_back(letters(line));
    std::istringstream written(content);
    std::string forty, forty_one;
    std::getline(written, forty);
    std::getline(written, forty_one);
    ASSERT_EQ(lines.size(), 3u) << pdf_text(in_work("out.pdf"));
    EXPECT_EQ(lines[0], forty);
    EXPECT_EQ(lines[1] + lines[2], forty_one);
    EXPECT_EQ(lines[2], forty_one.substr(forty_one.size() - 3)); // the 41st character, 3 bytes
    // The estimate counts columns the same way: 80 and 82.
    qsheet_result estimate = qsheet({"--vpages=1", "--columns=80", "--estimate", "wide.txt"});
    EXPECT_NE(estimate.out.find("Longest line: 82 characters"), std::string::npos) << estimate.out;
}

} // namespace
