/* Tests of fonts on real faces, drawn by the screen device onto image surfaces:
 * what is measured is what is drawn, cells and average widths are as asked,
 * weight 300 prints lighter than 400, italics slant, and one character has one
 * glyph whatever its encoding. */
#include "platform/gdi/device.h"
#include "platform/api/win16.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

namespace {

/* A white image with a screen device context drawing on it. */
class canvas {
public:
    canvas(int width, int height)
    {
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cr_ = cairo_create(surface_);
        cairo_set_source_rgb(cr_, 1, 1, 1);
        cairo_paint(cr_);
        dc = screen_dc_create(cr_, width, height);
        SetBkMode(dc, TRANSPARENT);
    }
    ~canvas()
    {
        DeleteDC(dc);
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    canvas(const canvas &) = delete;
    canvas &operator=(const canvas &) = delete;

    /* The pixels, flushed. */
    std::vector<unsigned char> pixels()
    {
        cairo_surface_flush(surface_);
        const unsigned char *data = cairo_image_surface_get_data(surface_);
        size_t size = static_cast<size_t>(cairo_image_surface_get_stride(surface_)) *
                      static_cast<size_t>(cairo_image_surface_get_height(surface_));
        return std::vector<unsigned char>(data, data + size);
    }
    /* Darkness of a pixel, 0 (white) to 765 (black). */
    int darkness(int x, int y)
    {
        cairo_surface_flush(surface_);
        const unsigned char *row =
            cairo_image_surface_get_data(surface_) + static_cast<size_t>(y) * cairo_image_surface_get_stride(surface_);
        const unsigned char *pixel = row + 4 * x;
        return 765 - pixel[0] - pixel[1] - pixel[2];
    }
    long total_ink()
    {
        long sum = 0;
        for (int y = 0; y < height(); y++)
            for (int x = 0; x < width(); x++)
                sum += darkness(x, y);
        return sum;
    }
    int width() { return cairo_image_surface_get_width(surface_); }
    int height() { return cairo_image_surface_get_height(surface_); }

    HDC dc = nullptr;

private:
    cairo_surface_t *surface_ = nullptr;
    cairo_t *cr_ = nullptr;
};

/* Selects a new font for the life of the object. */
class selected_font {
public:
    selected_font(HDC dc, const char *face, int height, int width, int weight = FW_NORMAL, bool italic = false)
        : dc_(dc)
    {
        font_ = CreateFont(height, width, 0, 0, weight, italic ? 1 : 0, 0, 0, 0, 0, 0, 0, 0, face);
        previous_ = SelectObject(dc, font_);
    }
    ~selected_font()
    {
        SelectObject(dc_, previous_);
        DeleteObject(font_);
    }
    selected_font(const selected_font &) = delete;
    selected_font &operator=(const selected_font &) = delete;

private:
    HDC dc_;
    HFONT font_;
    HGDIOBJ previous_;
};

/* The byte lengths of the characters of a text. */
std::vector<int> characters_of(const std::string &text)
{
    std::vector<int> lengths;
    int n = static_cast<int>(text.size());
    for (int i = 0; i < n;) {
        int length = char_length(text.data() + i, n - i, FALSE);
        lengths.push_back(length);
        i += length;
    }
    return lengths;
}

struct drawn_row {
    const char *name;   /* what the row shows */
    const char *face;   /* CreateFont face */
    int height;         /* CreateFont height and width */
    int width;
    std::string text;
};

class MeasuredIsDrawn : public ::testing::TestWithParam<drawn_row> {};

/* The text drawn whole and drawn character by character at the measured offsets
 * gives the same pixels, and the extent is the sum of the character widths. */
TEST_P(MeasuredIsDrawn, PiecesAtMeasuredOffsetsMatchTheWhole)
{
    const drawn_row &row = GetParam();
    canvas whole(900, 80);
    canvas pieces(900, 80);
    selected_font whole_font(whole.dc, row.face, row.height, row.width);
    selected_font pieces_font(pieces.dc, row.face, row.height, row.width);
    int count = static_cast<int>(row.text.size());
    TextOut(whole.dc, 10, 10, row.text.data(), count);

    long sum = 0;
    int at = 0;
    for (int length : characters_of(row.text)) {
        TextOut(pieces.dc, 10 + static_cast<int>(sum), 10, row.text.data() + at, length);
        long width = GetTextWidth(pieces.dc, row.text.data() + at, length);
        EXPECT_GT(width, 0) << row.name << " at byte " << at;
        sum += width;
        at += length;
    }
    EXPECT_EQ(GetTextWidth(whole.dc, row.text.data(), count), sum) << row.name;
    EXPECT_EQ(LOWORD(GetTextExtent(whole.dc, row.text.data(), count)), sum) << row.name;
    EXPECT_GT(whole.total_ink(), 0) << row.name;
    EXPECT_TRUE(whole.pixels() == pieces.pixels()) << row.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, MeasuredIsDrawn, ::testing::Values(
    /* name, face, height, width, text */
    drawn_row{"ascii", "DejaVu Sans", 30, 0, "Hello, World! fiffl AVAWAY 0123"},
    drawn_row{"ascii stretched", "DejaVu Sans", 30, 21, "Typewriter To AV"},
    drawn_row{"cp1252", "DejaVu Sans", 30, 0, "\x93quoted\x94 \x80 5 \x85 \xE9t\xE9"},
    drawn_row{"utf8", "DejaVu Sans", 30, 0, "caf\xC3\xA9 \xCE\xB1\xCE\xB2\xCE\xB3 \xD0\x96 \xE2\x94\x80\xE2\x94\x82"},
    drawn_row{"mixed and broken", "DejaVu Sans", 30, 0, "\xC3\xA9\xE9\xC3(\x93\xE2\x82\xAC\xF0\x9F"},
    drawn_row{"fallback glyph", "DejaVu Sans", 30, 0, "ab\xE4\xB8\xAD\xE6\x96\x87" "cd"},
    drawn_row{"unknown face", "NoSuchFace Quiltsheet", 30, 12, "Fallback face \xC3\xA9\x93x\x94"},
    drawn_row{"monospace", "DejaVu Sans Mono", 24, 12, "int main(void) { return 0; }"}));

struct same_row {
    const char *name;   /* what the row shows */
    std::string first;  /* two byte texts that are the same characters */
    std::string second;
};

class SameCharacters : public ::testing::TestWithParam<same_row> {};

TEST_P(SameCharacters, DrawAndMeasureAlike)
{
    const same_row &row = GetParam();
    canvas first(400, 60);
    canvas second(400, 60);
    selected_font first_font(first.dc, "DejaVu Sans", 30, 0);
    selected_font second_font(second.dc, "DejaVu Sans", 30, 0);
    TextOut(first.dc, 5, 5, row.first.data(), static_cast<int>(row.first.size()));
    TextOut(second.dc, 5, 5, row.second.data(), static_cast<int>(row.second.size()));
    EXPECT_EQ(GetTextWidth(first.dc, row.first.data(), static_cast<int>(row.first.size())),
              GetTextWidth(second.dc, row.second.data(), static_cast<int>(row.second.size())))
        << row.name;
    EXPECT_TRUE(first.pixels() == second.pixels()) << row.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, SameCharacters, ::testing::Values(
    /* name, first, second */
    same_row{"latin-1 byte and utf-8", "caf\xE9", "caf\xC3\xA9"},
    same_row{"cp1252 quotes and utf-8", "\x93x\x94", "\xE2\x80\x9Cx\xE2\x80\x9D"},
    same_row{"cp1252 euro and utf-8", "\x80", "\xE2\x82\xAC"},
    same_row{"NUL draws a blank", std::string("a\0b", 3), "a b"}));

struct cell_row {
    const char *name;   /* what the row shows */
    const char *face;   /* CreateFont face */
    int height;         /* CreateFont height (the cell) */
    int width;          /* CreateFont width (the average), 0 for the face's own */
    bool monospace;     /* every character is then exactly the width */
};

class CellAndAverage : public ::testing::TestWithParam<cell_row> {};

/* Frequencies per thousand of the lowercase letters and the blank in English text. */
double weighted_average_width(HDC dc)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz ";
    static const int weights[] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20, 56,
                                  56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2, 166};
    double sum = 0;
    for (int i = 0; i < 27; i++)
        sum += GetTextWidth(dc, &letters[i], 1) * weights[i];
    return sum / 1000.0;
}

TEST_P(CellAndAverage, AreAsAskedOnRealFaces)
{
    const cell_row &row = GetParam();
    canvas image(600, 3 * row.height);
    selected_font font(image.dc, row.face, row.height, row.width);
    EXPECT_EQ(HIWORD(GetTextExtent(image.dc, "x", 1)), row.height) << row.name;
    if (row.width > 0) {
        EXPECT_NEAR(weighted_average_width(image.dc), row.width, 1.0) << row.name;
    }
    for (char c = ' '; row.monospace && c <= '~'; c++) {
        EXPECT_EQ(GetTextWidth(image.dc, &c, 1), row.width) << row.name << " '" << c << "'";
    }

    /* The tallest and deepest glyphs stay inside the cell and fill most of it. */
    const char *tall = "\xC3\x85\xC3\x89\xC3\x87gjpqy|()[]";
    int top = row.height;
    TextOut(image.dc, 2, top, tall, static_cast<int>(std::strlen(tall)));
    int first_ink = -1;
    int last_ink = -1;
    for (int y = 0; y < image.height(); y++)
        for (int x = 0; x < image.width(); x++)
            if (image.darkness(x, y) > 60) {
                if (first_ink < 0)
                    first_ink = y;
                last_ink = y;
            }
    ASSERT_GE(first_ink, 0) << row.name;
    EXPECT_GE(first_ink, top - 1) << row.name;
    EXPECT_LE(last_ink, top + row.height) << row.name;
    EXPECT_GE(last_ink - first_ink + 1, row.height * 7 / 10) << row.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, CellAndAverage, ::testing::Values(
    /* name, face, height, width, monospace */
    cell_row{"sans", "DejaVu Sans", 40, 20, false},
    cell_row{"sans narrow", "DejaVu Sans", 57, 9, false},
    cell_row{"sans own width", "DejaVu Sans", 33, 0, false},
    cell_row{"serif", "DejaVu Serif", 60, 27, false},
    cell_row{"preview invitation", "Arial", 21, 6, false},
    cell_row{"mapped serif", "MS Serif", 48, 22, false},
    cell_row{"mono", "DejaVu Sans Mono", 30, 15, true},
    cell_row{"mono squeezed", "Liberation Mono", 45, 11, true}));

TEST(FontWidth, StretchFollowsTheAskedWidth)
{
    canvas image(100, 100);
    const char *text = "abcdefghijklmnopqrst";
    long single = 0;
    {
        selected_font font(image.dc, "DejaVu Serif", 40, 12);
        single = GetTextWidth(image.dc, text, 20);
    }
    selected_font font(image.dc, "DejaVu Serif", 40, 24);
    long twice = GetTextWidth(image.dc, text, 20);
    EXPECT_NEAR(static_cast<double>(twice), 2.0 * single, 20.0); /* each of 20 advances rounds once */
    EXPECT_GT(twice, single + 150);
}

struct weight_row {
    const char *name;   /* what the row shows */
    const char *face;   /* a face with a light style, or without one (drawn grey) */
};

class LightWeight : public ::testing::TestWithParam<weight_row> {};

long ink_of(const char *face, int weight)
{
    canvas image(700, 60);
    selected_font font(image.dc, face, 40, 18, weight);
    const char *text = "The quick brown fox jumps";
    TextOut(image.dc, 5, 5, text, static_cast<int>(std::strlen(text)));
    return image.total_ink();
}

TEST_P(LightWeight, PrintsLighterThanRegular)
{
    const weight_row &row = GetParam();
    long light = ink_of(row.face, FW_LIGHT);
    long regular = ink_of(row.face, FW_NORMAL);
    long bold = ink_of(row.face, FW_BOLD);
    EXPECT_LT(light, regular * 85 / 100) << row.name;
    EXPECT_GT(light, 0) << row.name;
    EXPECT_GT(bold, regular * 110 / 100) << row.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, LightWeight, ::testing::Values(
    /* name, face */
    weight_row{"light face", "DejaVu Sans"},
    weight_row{"no light face", "DejaVu Sans Mono"},
    weight_row{"no light serif", "Liberation Serif"}));

struct slant_row {
    const char *name;   /* what the row shows */
    const char *face;   /* CreateFont face */
    bool italic;        /* CreateFont italic */
};

class Slant : public ::testing::TestWithParam<slant_row> {};

/* The centre of the ink of an upright bar, in the top and bottom thirds of its height. */
TEST_P(Slant, ItalicLeansRight)
{
    const slant_row &row = GetParam();
    canvas image(100, 100);
    selected_font font(image.dc, row.face, 80, 0, FW_NORMAL, row.italic);
    TextOut(image.dc, 30, 5, "l", 1);
    auto centre = [&](int from, int to) {
        double sum = 0, weight = 0;
        for (int y = from; y < to; y++)
            for (int x = 0; x < image.width(); x++) {
                sum += x * image.darkness(x, y);
                weight += image.darkness(x, y);
            }
        return weight > 0 ? sum / weight : -1.0;
    };
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); y++)
        if (centre(y, y + 1) >= 0) {
            if (first < 0)
                first = y;
            last = y;
        }
    ASSERT_GT(last - first, 12) << row.name;
    int third = (last - first) / 3;
    double upper = centre(first, first + third);
    double lower = centre(last - third, last + 1);
    ASSERT_GT(upper, 0) << row.name;
    ASSERT_GT(lower, 0) << row.name;
    /* The thirds' centres lie two thirds of the height apart; a slant of about 0.2 moves them 0.13 of it. */
    if (row.italic)
        EXPECT_GT(upper - lower, 0.1 * (last - first)) << row.name;
    else
        EXPECT_LT(std::fabs(upper - lower), 1.0) << row.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, Slant, ::testing::Values(
    /* name, face, italic */
    slant_row{"upright", "DejaVu Sans", false},
    slant_row{"face oblique", "DejaVu Sans", true},
    slant_row{"synthetic", "DejaVu Math TeX Gyre", true},
    slant_row{"synthetic upright", "DejaVu Math TeX Gyre", false}));

} // namespace

#include "platform/gdi/font_names.h"
#include "platform/recording/recording_device.h"

namespace {

struct face_name_row {
    const char *asked;     /* the face name given to CreateFont */
    bool replaced;         /* another family prints */
    bool unknown;          /* fontconfig knows nothing of the name */
};

/* GetTextFace names the face a font was realized with, as Windows names a
 * substitute; match_face_name tells a configured stand-in from the last resort. */
TEST(FaceNames, TheFaceUsedAndWhetherTheNameWasKnown)
{
    const face_name_row rows[] = {
        /* asked, replaced, unknown */
        {"DejaVu Sans", false, false},
        {"dejavu sans mono", false, false},
        {"Liberation Serif", false, false},
        {"Arial", true, false},
        {"monospace", true, false},
        {"Courier10", true, true},
        {"DejaVu Sans Mono:bold", true, true},
    };
    canvas screen(10, 10);
    HDC recording = recording_dc_create(recording_caps{});
    for (const face_name_row &row : rows) {
        SCOPED_TRACE(row.asked);
        face_match match = match_face_name(row.asked);
        EXPECT_EQ(match.replaced, row.replaced) << match.family;
        EXPECT_EQ(match.unknown, row.unknown) << match.family;
        HFONT font = CreateFont(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, row.asked);
        HGDIOBJ previous = SelectObject(screen.dc, font);
        char used[LF_FACESIZE];
        int length = GetTextFace(screen.dc, sizeof used, used);
        EXPECT_EQ(std::string(used), match.family);
        EXPECT_EQ(length, static_cast<int>(match.family.size()));
        if (!row.replaced) {
            EXPECT_EQ(strcasecmp(used, row.asked), 0) << used;
        }
        SelectObject(screen.dc, previous);
        // A device that picks no faces names the face asked for.
        previous = SelectObject(recording, font);
        ASSERT_GT(GetTextFace(recording, sizeof used, used), 0);
        EXPECT_STREQ(used, row.asked);
        SelectObject(recording, previous);
        DeleteObject(font);
    }
    char cut[5];
    HFONT font = CreateFont(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
    HGDIOBJ previous = SelectObject(screen.dc, font);
    EXPECT_EQ(GetTextFace(screen.dc, sizeof cut, cut), 4);
    EXPECT_STREQ(cut, "Deja");
    SelectObject(screen.dc, previous);
    DeleteObject(font);
    DeleteDC(recording);
}

} // namespace
