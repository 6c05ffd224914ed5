/* pdf_tools.h: printer documents made for the PDF tests, and the poppler and qpdf
 * tools that read them back.
 *
 * A test makes a printer context on a file of its own directory, draws pages with
 * the GDI calls, and asks the tools what they see: pdfinfo's facts, pdftotext's
 * text and word boxes, pdffonts' rows, qpdf's check, and pixels rendered by
 * pdftoppm. Every tool's error output is kept, so a test can insist it is empty.
 */
#ifndef QS_TESTS_PLATFORM_PDF_PDF_TOOLS_H
#define QS_TESTS_PLATFORM_PDF_PDF_TOOLS_H

#include "platform/printer/printer.h"
#include "platform/api/win16.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

/* What a command did. */
struct command_result {
    int status = -1;          /* exit status; -1 when it could not run */
    std::string out;          /* standard output */
    std::string err;          /* standard error */
};

/* Runs a shell command, its error output kept in a file of directory. */
command_result run_command(const std::string &command, const std::string &directory);

/* The grey levels of a binary PGM (P5, levels to 255), row by row from the top, and
 * its width; empty with width 0 when the bytes are none. */
std::vector<int> pgm_pixels(const std::string &bytes, int *width);

/* One word of pdftotext -bbox, in points from the sheet's top left. */
struct pdf_word {
    std::string text;
    double x_min = 0;
    double y_min = 0;
    double x_max = 0;
    double y_max = 0;
};

/* The words of one page (1-based) of the file, in reading order. */
std::vector<pdf_word> pdf_words(const std::string &path, int page, const std::string &directory);

/* The grey level (0 black .. 255 white) of the pixel at dot (x, y) of the printable
 * area (the printer's own coordinates) of page 1, rendered at 600 dots per inch. */
int pdf_pixel(const std::string &path, int x, int y, const std::string &directory);
/* A row of grey levels at dot row y from dot x, count pixels long, rendered as pdf_pixel. */
std::vector<int> pdf_pixel_row(const std::string &path, int x, int y, int count, const std::string &directory);

/* Prints pages to a PDF: for each call of draw one page; returns EndDoc's result
 * (StartDoc failing returns its result and draws nothing). */
int print_pages(const printer_settings &settings, int pages, const std::function<void(HDC, int)> &draw);

/* The settings of an A4 portrait PDF file at path. */
printer_settings pdf_file(const std::string &path);

/* A PDF test: a directory of its own for its files, the printer's last error cleared. */
class pdf_test : public ::testing::Test {
protected:
    void SetUp() override { printer_set_error(""); }
    std::string path(const char *name) const { return directory.file(name); }
    temp_directory directory;
};

#endif
