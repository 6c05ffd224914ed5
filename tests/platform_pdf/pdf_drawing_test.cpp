/* Tests of what the PDF device draws, seen in pages rendered by pdftoppm at the
 * device's own 600 dots per inch: rectangles with their outline inside, pens solid,
 * dashed and dotted, text in its colour, light text in grey when the face has no
 * light style, and the opaque background: a coloured box behind the text, but no
 * white box to hide the frame a line of text touches. */
#include "pdf_tools.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int ink = 100;      /* darker than this is drawn */
constexpr int paper = 230;    /* lighter than this is not */

class PdfDrawing : public ::testing::Test {
protected:
    std::string print(const std::function<void(HDC)> &draw)
    {
        std::string file = directory.file("drawing.pdf");
        EXPECT_GT(print_pages(pdf_file(file), 1, [&](HDC dc, int) { draw(dc); }), 0) << printer_last_error();
        return file;
    }
    temp_directory directory;
};

/* The darkest pixel of a box of the page, dots. */
int darkest(const std::string &file, int x, int y, int width, int height, const std::string &directory)
{
    int found = 255;
    for (int row = y; row < y + height; row++) {
        std::vector<int> pixels = pdf_pixel_row(file, x, row, width, directory);
        for (int pixel : pixels)
            found = std::min(found, pixel);
    }
    return found;
}

struct rectangle_row {
    const char *name;        /* what the row shows */
    int pen_width;           /* dots */
    int inside;              /* a dot this far inside the left edge ... */
    bool inked;              /* ... is drawn */
};

class PdfRectangle : public PdfDrawing, public ::testing::WithParamInterface<rectangle_row> {};

/* Rectangle(100, 100, 1100, 700): the outline lies inside, from the left edge inwards,
 * and the right edge (1100) is just outside. */
TEST_P(PdfRectangle, OutlineInside)
{
    const rectangle_row &row = GetParam();
    std::string file = print([&](HDC dc) {
        HPEN pen = CreatePen(PS_SOLID, row.pen_width, 0);
        HGDIOBJ previous = SelectObject(dc, pen);
        SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, 100, 100, 1100, 700);
        SelectObject(dc, previous);
        DeleteObject(pen);
    });
    int left = pdf_pixel(file, 100 + row.inside, 400, directory.path());
    int right = pdf_pixel(file, 1100 - 1 - row.inside, 400, directory.path());
    if (row.inked) {
        EXPECT_LT(left, ink) << row.name;
        EXPECT_LT(right, ink) << row.name;
    } else {
        EXPECT_GT(left, paper) << row.name;
        EXPECT_GT(right, paper) << row.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PdfRectangle, ::testing::Values(
    /* name, pen_width, inside, inked */
    rectangle_row{"wide pen, its middle", 20, 10, true},
    rectangle_row{"wide pen, past its inner edge", 20, 24, false},
    rectangle_row{"wide pen, outside", 20, -4, false},
    rectangle_row{"thin pen, inside", 4, 2, true},
    rectangle_row{"thin pen, past it", 4, 8, false}));

struct pen_row {
    const char *name;        /* what the row shows */
    int style;               /* PS_... */
    int runs;                /* dark runs along 1200 dots of a level line */
};

class PdfPenStyle : public PdfDrawing, public ::testing::WithParamInterface<pen_row> {};

/* Dashes are Windows' screen patterns scaled to 600 dots per inch: 112.5 on and 37.5
 * off, dots 18.75 on and off. */
TEST_P(PdfPenStyle, DashesAlongALine)
{
    const pen_row &row = GetParam();
    std::string file = print([&](HDC dc) {
        HPEN pen = CreatePen(row.style, 1, 0);
        HGDIOBJ previous = SelectObject(dc, pen);
        MoveTo(dc, 200, 500);
        LineTo(dc, 1400, 500);
        SelectObject(dc, previous);
        DeleteObject(pen);
    });
    std::vector<int> pixels = pdf_pixel_row(file, 200, 500, 1200, directory.path());
    int runs = 0;
    bool in_run = false;
    for (int pixel : pixels) {
        bool dark = pixel < 128;
        if (dark && !in_run)
            runs++;
        in_run = dark;
    }
    EXPECT_EQ(runs, row.runs) << row.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, PdfPenStyle, ::testing::Values(
    /* name, style, runs */
    pen_row{"solid", PS_SOLID, 1},
    pen_row{"dash", PS_DASH, 8},
    pen_row{"dot", PS_DOT, 32}));

struct weight_row {
    const char *name;        /* what the row shows */
    const char *face;        /* asked for */
    int weight;              /* FW_... */
    int darkest_at_least;    /* the darkest pixel of the text is no darker than this ... */
    int darkest_at_most;     /* ... and no lighter than this */
};

class PdfWeight : public PdfDrawing, public ::testing::WithParamInterface<weight_row> {};

/* Black text at weight 300 in a face without a light style prints at 45% of black's
 * darkness: its darkest pixel is 55% white (140), where regular text is black. */
TEST_P(PdfWeight, LightTextInGrey)
{
    const weight_row &row = GetParam();
    std::string file = print([&](HDC dc) {
        HFONT font = CreateFont(200, 0, 0, 0, row.weight, 0, 0, 0, 0, 0, 0, 0, 0, row.face);
        HGDIOBJ previous = SelectObject(dc, font);
        TextOut(dc, 100, 100, "HHH", 3);
        SelectObject(dc, previous);
        DeleteObject(font);
    });
    int found = darkest(file, 100, 200, 200, 60, directory.path());
    EXPECT_GE(found, row.darkest_at_least) << row.name;
    EXPECT_LE(found, row.darkest_at_most) << row.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, PdfWeight, ::testing::Values(
    /* name, face, weight, darkest_at_least, darkest_at_most */
    weight_row{"regular", "Liberation Mono", FW_NORMAL, 0, 20},
    weight_row{"light without a light face", "Liberation Mono", FW_LIGHT, 130, 150}));

struct background_row {
    const char *name;        /* what the row shows */
    int mode;                /* SetBkMode */
    COLORREF colour;         /* SetBkColor */
    bool frame_shows;        /* the frame under the text's cell is still seen */
    int cell_grey;           /* the grey of an empty part of the cell, within 20 */
};

class PdfBackground : public PdfDrawing, public ::testing::WithParamInterface<background_row> {};

/* A frame is drawn, then a line of text whose cell covers part of it. */
TEST_P(PdfBackground, BoxBehindTheText)
{
    const background_row &row = GetParam();
    std::string file = print([&](HDC dc) {
        HPEN pen = CreatePen(PS_SOLID, 6, 0);
        HGDIOBJ previous_pen = SelectObject(dc, pen);
        SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, 100, 100, 1500, 700);
        SelectObject(dc, previous_pen);
        DeleteObject(pen);
        HFONT font = CreateFont(100, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
        HGDIOBJ previous = SelectObject(dc, font);
        SetBkMode(dc, row.mode);
        SetBkColor(dc, row.colour);
        /* The cell runs from y 60 to 160, across the frame's top edge at 100..106. */
        TextOut(dc, 300, 60, "____ ____", 9);
        SelectObject(dc, previous);
        DeleteObject(font);
    });
    /* The frame's edge inside the cell, which is 371 dots wide: no glyph there. */
    int frame = darkest(file, 310, 101, 300, 4, directory.path());
    if (row.frame_shows)
        EXPECT_LT(frame, ink) << row.name;
    else
        EXPECT_GT(frame, ink) << row.name;
    int cell = pdf_pixel(file, 310, 75, directory.path());
    EXPECT_NEAR(cell, row.cell_grey, 20) << row.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, PdfBackground, ::testing::Values(
    /* name, mode, colour, frame_shows, cell_grey */
    background_row{"transparent", TRANSPARENT, RGB(128, 128, 128), true, 255},
    background_row{"opaque white: no box drawn", OPAQUE, RGB(255, 255, 255), true, 255},
    background_row{"opaque grey: the box covers the frame", OPAQUE, RGB(128, 128, 128), false, 128}));

} // namespace
