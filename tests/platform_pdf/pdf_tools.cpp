/* pdf_tools.cpp: running the PDF tools for the tests. */
#include "pdf_tools.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

/* The printable area starts 5 mm into an A4 file's sheet: 118.11 dots. */
constexpr double file_margin_dots = 5.0 * 600 / 25.4;

// Single quotes keep spaces and characters such as $ in a path literal to the shell.
std::string shell_quoted(const std::string &text) { return "'" + text + "'"; }

} // namespace

std::vector<int> pgm_pixels(const std::string &bytes, int *width)
{
    std::istringstream in(bytes);
    std::string magic;
    int w = 0, h = 0, maximum = 0;
    in >> magic;
    /* ghostscript names itself in a comment line after the magic. */
    while (in >> std::ws && in.peek() == '#')
        in.ignore(1 << 16, '\n');
    in >> w >> h >> maximum;
    // Takes exactly one whitespace byte after the maximum. Skipping with >> instead could also
    // swallow first pixels whose values happen to be whitespace codes, such as 10 or 32.
    in.get();
    std::vector<int> pixels;
    *width = 0;
    // A failed extraction leaves zeros or an empty magic, so empty or foreign bytes end here with
    // width still 0.
    if (magic != "P5" || w <= 0 || h <= 0 || maximum != 255)
        return pixels;
    *width = w;
    // Data that ends early gives fewer than w * h pixels though the width is set; pdf_pixel_row
    // notices this by comparing the size with its count.
    for (int i = 0; i < w * h; i++) {
        int c = in.get();
        if (c == EOF)
            break;
        pixels.push_back(c);
    }
    return pixels;
}

command_result run_command(const std::string &command, const std::string &directory)
{
    command_result result;
    std::string errors = directory + "/command-errors.txt";
    // popen captures only standard output, so errors go through a file. The redirection is
    // appended to the text and thus binds to the last command of a pipeline.
    FILE *pipe = popen((command + " 2>" + shell_quoted(errors)).c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    size_t got = 0;
    // Reads to end of file before pclose, so a command with much output is not left blocked on a
    // full pipe.
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.out.append(buffer, got);
    int status = pclose(pipe);
    // A command ended by a signal gives -1, like one popen could not start.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errors, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    result.err = text.str();
    std::remove(errors.c_str());
    return result;
}

std::vector<pdf_word> pdf_words(const std::string &path, int page, const std::string &directory)
{
    std::string pages = " -f " + std::to_string(page) + " -l " + std::to_string(page);
    command_result boxes = run_command("pdftotext -bbox" + pages + " " + shell_quoted(path) + " -", directory);
    std::vector<pdf_word> words;
    // Group 5 is the word as it stands in the markup: entities are not decoded, so an ampersand
    // stays &amp;.
    std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    for (auto it = std::sregex_iterator(boxes.out.begin(), boxes.out.end(), word); it != std::sregex_iterator();
         ++it) {
        const std::smatch &match = *it;
        words.push_back({match[5], std::stod(match[1]), std::stod(match[2]), std::stod(match[3]),
                         std::stod(match[4])});
    }
    return words;
}

std::vector<int> pdf_pixel_row(const std::string &path, int x, int y, int count, const std::string &directory)
{
    // Shifts from the printable area to the sheet and takes the pixel containing the point: x 100
    // gives 218.11, so column 218.
    int left = static_cast<int>(std::floor(x + file_margin_dots));
    int top = static_cast<int>(std::floor(y + file_margin_dots));
    std::string crop = " -x " + std::to_string(left) + " -y " + std::to_string(top) + " -W " +
                       std::to_string(count) + " -H 1";
    command_result rendered =
        run_command("pdftoppm -r 600 -gray -f 1 -l 1" + crop + " " + shell_quoted(path), directory);
    int width = 0;
    std::vector<int> pixels = pgm_pixels(rendered.out, &width);
    EXPECT_EQ(rendered.err, "");
    EXPECT_EQ(static_cast<int>(pixels.size()), count);
    return pixels;
}

int pdf_pixel(const std::string &path, int x, int y, const std::string &directory)
{
    std::vector<int> row = pdf_pixel_row(path, x, y, 1, directory);
    // An empty row has already failed the size check in pdf_pixel_row; -1 lies outside the grey
    // range.
    return row.empty() ? -1 : row[0];
}

int print_pages(const printer_settings &settings, int pages, const std::function<void(HDC, int)> &draw)
{
    HDC dc = printer_dc_create(settings);
    if (!dc)
        return -1;
    DOCINFO doc = {10, "pdf test", nullptr};
    int result = StartDoc(dc, &doc);
    if (result > 0) {
        for (int page = 1; page <= pages; page++) {
            StartPage(dc);
            draw(dc, page);
            EndPage(dc);
        }
        // Replaces StartDoc's result, so a positive return means both calls succeeded. The
        // document is ended before its context is deleted.
        result = EndDoc(dc);
    }
    DeleteDC(dc);
    return result;
}

printer_settings pdf_file(const std::string &path)
{
    printer_settings settings;
    settings.output = printer_output::pdf_file;
    settings.name = path;
    settings.paper = DMPAPER_A4;
    settings.orientation = DMORIENT_PORTRAIT;
    return settings;
}
