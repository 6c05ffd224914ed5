/* Tests of GetTextCharWidths, the measuring of a run of text a character at a time
 * in one call: on the printer (its own fast path) and on the recording device (the
 * device model's default), each character's bytes are as char_length delimits them
 * and its width is what GetTextWidth gives for that character alone. */
#include "platform/api/win16.h"
#include "platform/printer/printer.h"
#include "platform/recording/recording_device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct widths_row {
    const char *what;
    std::string text;
    std::vector<int> sizes;  /* the bytes of each character */
};

const widths_row rows[] = {
    /* case, text, bytes of each character */
    {"ASCII", "Ab ", {1, 1, 1}},
    {"two-byte letters", "\xC3\xA9\xCE\xB1", {2, 2}},
    {"three-byte wide CJK", "\xE6\x97\xA5\xE6\x9C\xAC", {3, 3}},
    {"four-byte emoji", "\xF0\x9F\x98\x80x", {4, 1}},
    {"combining mark after its letter", "e\xCC\x81", {1, 2}},
    {"box drawing", "\xE2\x94\x8C\xE2\x94\x80", {3, 3}},
    {"invalid bytes, one character each", "\xC0\x80\xED\xA0\x80", {1, 1, 1, 1, 1}},
    {"a sequence cut short at the end", "a\xE6\x97", {1, 1, 1}},
    {"a sequence cut by a letter", "\xE2\x82" "A", {1, 1, 1}},
    {"Windows-1252 bytes, undefined one included", "\x93q\x94\x81\xE9", {1, 1, 1, 1, 1}},
    {"NUL is a character", std::string("a\0b", 3), {1, 1, 1}},
};

/* Checks every row on dc: sizes as the row says, each width GetTextWidth's for the
 * character alone, and a second call for a few characters at most stopping there. */
void check_rows(HDC dc)
{
    for (const widths_row &row : rows) {
        SCOPED_TRACE(row.what);
        const int count = static_cast<int>(row.text.size());
        int widths[16] = {};
        BYTE sizes[16] = {};
        int used = -1;
        const int measured = GetTextCharWidths(dc, row.text.data(), count, 16, widths, sizes, &used);
        ASSERT_EQ(measured, static_cast<int>(row.sizes.size()));
        EXPECT_EQ(used, count);
        int at = 0;
        for (int index = 0; index < measured; index++) {
            EXPECT_EQ(sizes[index], row.sizes[static_cast<size_t>(index)]) << "character " << index;
            EXPECT_EQ(widths[index], GetTextWidth(dc, row.text.data() + at, sizes[index])) << "character " << index;
            at += sizes[index];
        }
        const int first = GetTextCharWidths(dc, row.text.data(), count, 1, widths, sizes, &used);
        EXPECT_EQ(first, 1);
        EXPECT_EQ(used, row.sizes[0]);
    }
}

/* A body font as a job makes it, and one with no face name. */
struct font_row {
    const char *face;
    int height;
    int width;
};

const font_row fonts[] = {
    {"DejaVu Sans Mono", 50, 25},
    {"DejaVu Serif", 61, 23},
    {"", 40, 0},
};

TEST(TextCharWidths, EqualGetTextWidthOnThePrinter)
{
    printer_settings settings;
    settings.output = printer_output::ps_file;
    settings.name = "/dev/null";
    HDC dc = printer_dc_create(settings);
    ASSERT_NE(dc, nullptr) << printer_last_error();
    for (const font_row &font_asked : fonts) {
        SCOPED_TRACE(font_asked.face);
        HFONT font = CreateFont(font_asked.height, font_asked.width, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0,
                                font_asked.face);
        HGDIOBJ previous = SelectObject(dc, font);
        check_rows(dc);
        SelectObject(dc, previous);
        DeleteObject(font);
    }
    DeleteDC(dc);
}

TEST(TextCharWidths, EqualGetTextWidthOnTheRecordingDevice)
{
    recording_reset();
    recording_caps caps;
    caps.char_extra = 2;
    HDC dc = recording_dc_create(caps);
    HFONT font = CreateFont(12, 6, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Courier");
    SelectObject(dc, font);
    check_rows(dc);
    /* Wide characters two columns of 6 dots, a mark none, extra spacing after each
     * character that takes a column: the widths themselves, not only their agreement. */
    int widths[4] = {};
    BYTE sizes[4] = {};
    int used = 0;
    ASSERT_EQ(GetTextCharWidths(dc, "\xE6\x97\xA5" "e\xCC\x81", 6, 4, widths, sizes, &used), 3);
    EXPECT_EQ(widths[0], 14);
    EXPECT_EQ(widths[1], 8);
    EXPECT_EQ(widths[2], 0);
    DeleteDC(dc);
    DeleteObject(font);
}

TEST(TextCharWidths, RefusesBadArguments)
{
    HDC dc = recording_dc_create(recording_caps{});
    int widths[2] = {};
    BYTE sizes[2] = {};
    int used = -1;
    EXPECT_EQ(GetTextCharWidths(nullptr, "ab", 2, 2, widths, sizes, &used), 0);
    EXPECT_EQ(used, 0);
    used = -1;
    EXPECT_EQ(GetTextCharWidths(dc, "ab", 0, 2, widths, sizes, &used), 0);
    EXPECT_EQ(used, 0);
    EXPECT_EQ(GetTextCharWidths(dc, "ab", 2, 0, widths, sizes, &used), 0);
    EXPECT_EQ(GetTextCharWidths(dc, nullptr, 2, 2, widths, sizes, &used), 0);
    DeleteDC(dc);
}

} // namespace
