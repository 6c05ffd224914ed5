/* Tests of GetTextFit, how much of a text fits in a width, in one call: on the
 * printer (its own fast path) and on the recording device (the device model's
 * default), characters are as char_length delimits them, each as wide as
 * GetTextWidth gives it alone, and as many are taken as fit. */
#include "platform/api/win16.h"
#include "platform/printer/printer.h"
#include "platform/recording/recording_device.h"
#include "tests/platform_gdi/body_fonts.h"

#include <gtest/gtest.h>

#include <climits>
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
    {"a run of three-byte characters broken by a letter", "\xE6\x97\xA5\xE6\x97" "A" "\xE6\x97\xA5", {3, 1, 1, 1, 3}},
    {"a run broken by a lead byte", "\xE6\x9C\xAC\xE6\xE6\x9C\xAC", {3, 1, 3}},
    {"a two-byte sequence cut at the end", "\xCE\xB1\xCE", {2, 1}},
    {"a four-byte sequence cut at the end", "\xF0\x9F\x98\x80\xF0\x9F\x98", {4, 1, 1, 1}},
    {"letters whose keys share a place", "\xD1\x89\xD0\xBA\xCE\xB5\xD1\x89\xD0\xBA", {2, 2, 2, 2, 2}},
    {"Windows-1252 bytes, undefined one included", "\x93q\x94\x81\xE9", {1, 1, 1, 1, 1}},
    {"NUL is a character", std::string("a\0b", 3), {1, 1, 1}},
    {"the first and the last two-byte characters", "\xC2\x80\xDF\xBF", {2, 2}},
    {"three-byte characters each side of a page boundary", "\xE3\x83\xBF\xE3\x84\x80\xE0\xBF\xBF\xE1\x80\x80",
     {3, 3, 3, 3}},
    {"the first and the last three-byte characters", "\xE0\xA0\x80\xEF\xBF\xBD\xEF\xBF\xBF", {3, 3, 3}},
    {"a stray continuation byte between two-byte letters", "\xCE\xB1\x80\xCE\xB1\xBF", {2, 1, 2, 1}},
    {"a stray continuation byte between CJK", "\xE6\x97\xA5\xBF\xE6\x97\xA5", {3, 1, 3}},
    {"an overlong three-byte form beside a valid one", "\xE0\xA0\x80\xE0\x80\x80", {3, 1, 1, 1}},
    {"a surrogate beside a valid three-byte character", "\xED\x9F\xBF\xED\xA0\x80", {3, 1, 1, 1}},
    {"a three-byte sequence cut at the end after a whole one", "\xE6\x97\xA5\xE6\x97", {3, 1, 1}},
    {"a lead byte of two bytes followed by a lead byte", "\xCE\xCE\xB1", {1, 2}},
    {"bytes that are never UTF-8 beside letters", "\xF5\x80\xCE\xB1\xFF", {1, 1, 2, 1}},
    {"four-byte characters met again, after a letter", "\xF0\x9F\x8E\x89" "a\xF0\x9F\x8E\x89\xF0\x9F\x98\x80",
     {4, 1, 4, 4}},
    {"a four-byte sequence cut by a letter after a whole one", "\xF0\x9F\x98\x80\xF0\x9F" "A", {4, 1, 1, 1}},
    {"a two-byte lead before a letter in a run of two-byte letters",
     "\xCE\xB1\xCE" "A" "\xCE\xB1\xCE\xB1\xCE\xB1", {2, 1, 1, 2, 2, 2}},
    {"a two-byte lead before a three-byte character", "\xCE\xE6\x97\xA5\xCE\xB1" "ab", {1, 3, 2, 1, 1}},
    {"a long run of two-byte letters and blanks", "\xCE\xB1\xCE\xB2 \xCE\xB3\xD0\xB4 \xCE\xB1\xCE\xB2 \xCE\xB3\xD0\xB4",
     {2, 2, 1, 2, 2, 1, 2, 2, 1, 2, 2}},
    {"two-byte leads before the bytes either side of the continuation bytes, then both ends",
     "\xCF\x80\xCE\xC0\xCE\x7F\xCE\xB1\xDF\xBF\xC2\x80" "abcd", {2, 1, 1, 1, 1, 2, 2, 2, 1, 1, 1, 1}},
    {"scripts of each length in turn", "a\xCE\xB1\xE6\x97\xA5\xF0\x9F\x98\x80" "b\xCE\xB1\xE6\x97\xA5\xF0\x9F\x98\x80",
     {1, 2, 3, 4, 1, 2, 3, 4}},
};

/* Checks a row on dc: each room that the first characters fill exactly, and
 * one dot less, takes the characters whose widths GetTextWidth gives fit in it,
 * their bytes and their width; with take_first the first is taken even in no room;
 * no more than max are taken. */
void check_row(HDC dc, const widths_row &row)
{
    SCOPED_TRACE(row.what);
    const int count = static_cast<int>(row.text.size());
    std::vector<long> ends = {0};  /* width of the first i characters */
    std::vector<int> bytes = {0};  /* their bytes */
    for (int size : row.sizes) {
        ends.push_back(ends.back() + GetTextWidth(dc, row.text.data() + bytes.back(), size));
        bytes.push_back(bytes.back() + size);
    }
    ASSERT_EQ(bytes.back(), count);
    const int characters = static_cast<int>(row.sizes.size());
    for (int first = 0; first <= characters; first++) {
        for (long less = 0; less <= 1; less++) {
            const long room = ends[static_cast<size_t>(first)] - less;
            int expected = 0;
            while (expected < characters && ends[static_cast<size_t>(expected) + 1] <= room)
                expected++;
            int used = -1;
            long width = -1;
            SCOPED_TRACE("room " + std::to_string(room));
            EXPECT_EQ(GetTextFit(dc, row.text.data(), count, room, 99, FALSE, &used, &width), expected);
            EXPECT_EQ(used, bytes[static_cast<size_t>(expected)]);
            EXPECT_EQ(width, ends[static_cast<size_t>(expected)]);
        }
    }
    /* With room for all, max alone stops it, wherever it falls. */
    for (int max = 1; max <= characters; max++) {
        int used = -1;
        long width = -1;
        SCOPED_TRACE("max " + std::to_string(max));
        EXPECT_EQ(GetTextFit(dc, row.text.data(), count, 1L << 30, max, FALSE, &used, &width), max);
        EXPECT_EQ(used, bytes[static_cast<size_t>(max)]);
        EXPECT_EQ(width, ends[static_cast<size_t>(max)]);
    }
    int used = -1;
    long width = -1;
    EXPECT_EQ(GetTextFit(dc, row.text.data(), count, 0, 99, TRUE, &used, &width), ends[1] == 0 ? 2 : 1);
    EXPECT_EQ(GetTextFit(dc, row.text.data(), count, 1L << 30, 1, FALSE, &used, &width), 1);
    EXPECT_EQ(used, row.sizes[0]);
    EXPECT_EQ(width, ends[1]);
}

/* Checks every row on dc. */
void check_rows(HDC dc)
{
    for (const widths_row &row : rows)
        check_row(dc, row);
}


TEST(TextFit, TakesWhatFitsAsGetTextWidthMeasuresItOnThePrinter)
{
    HDC dc = discarding_printer();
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

/* The printer keeps the widths it measured for the font it measured in last: fonts
 * taken in turn, row by row, must each get their own widths, not the other's. */
TEST(TextFit, TakesWhatFitsOnThePrinterWithFontsTakenInTurn)
{
    HDC dc = discarding_printer();
    ASSERT_NE(dc, nullptr) << printer_last_error();
    HFONT mono = CreateFont(50, 25, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans Mono");
    HFONT serif = CreateFont(61, 23, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Serif");
    HGDIOBJ previous = SelectObject(dc, mono);
    for (const widths_row &row : rows) {
        for (HFONT font : {mono, serif, mono}) {
            SCOPED_TRACE(font == mono ? "mono" : "serif");
            SelectObject(dc, font);
            check_row(dc, row);
        }
    }
    SelectObject(dc, previous);
    DeleteObject(mono);
    DeleteObject(serif);
    DeleteDC(dc);
}

TEST(TextFit, TakesWhatFitsAsGetTextWidthMeasuresItOnTheRecordingDevice)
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
    int used = 0;
    long width = 0;
    EXPECT_EQ(GetTextFit(dc, "\xE6\x97\xA5" "e\xCC\x81" "a", 7, 22, 9, FALSE, &used, &width), 3);
    EXPECT_EQ(used, 6);
    EXPECT_EQ(width, 22);
    DeleteDC(dc);
    DeleteObject(font);
}

/* The least and the most room a caller can give: the first character alone or
 * none, and everything, without the arithmetic on the room overflowing. */
TEST(TextFit, TakesWhatTheLeastAndTheMostRoomAllow)
{
    struct room_row {
        const char *what;
        long room;
        BOOL take_first;
        int fitted;   /* characters taken of "ab\xCE\xB1" "cd\xE6\x97\xA5" "e" (seven) */
    };
    const room_row rooms[] = {
        /* case, room, take_first, characters taken */
        {"the least room, the first taken", LONG_MIN, TRUE, 1},
        {"the least room", LONG_MIN, FALSE, 0},
        {"the most room, the first taken", LONG_MAX, TRUE, 7},
        {"the most room", LONG_MAX, FALSE, 7},
    };
    const std::string text = "ab\xCE\xB1" "cd\xE6\x97\xA5" "e";
    HDC printer = discarding_printer();
    ASSERT_NE(printer, nullptr) << printer_last_error();
    HFONT font = CreateFont(50, 25, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans Mono");
    HGDIOBJ previous = SelectObject(printer, font);
    HDC recording = recording_dc_create(recording_caps{});
    SelectObject(recording, font);
    for (HDC dc : {printer, recording}) {
        SCOPED_TRACE(dc == printer ? "printer" : "recording device");
        const long all = GetTextWidth(dc, text.data(), static_cast<int>(text.size()));
        for (const room_row &row : rooms) {
            SCOPED_TRACE(row.what);
            int used = -1;
            long width = -1;
            EXPECT_EQ(GetTextFit(dc, text.data(), static_cast<int>(text.size()), row.room, 99, row.take_first, &used,
                                 &width),
                      row.fitted);
            EXPECT_EQ(used, row.fitted == 7 ? static_cast<int>(text.size()) : row.fitted);
            EXPECT_EQ(width, row.fitted == 7 ? all : row.fitted == 1 ? GetTextWidth(dc, "a", 1) : 0);
        }
    }
    SelectObject(printer, previous);
    DeleteDC(recording);
    DeleteDC(printer);
    DeleteObject(font);
}

TEST(TextFit, RefusesBadArguments)
{
    HDC dc = recording_dc_create(recording_caps{});
    int used = -1;
    long width = -1;
    EXPECT_EQ(GetTextFit(nullptr, "ab", 2, 99, 2, TRUE, &used, &width), 0);
    EXPECT_EQ(used, 0);
    EXPECT_EQ(width, 0);
    used = -1;
    EXPECT_EQ(GetTextFit(dc, "ab", 0, 99, 2, TRUE, &used, &width), 0);
    EXPECT_EQ(used, 0);
    EXPECT_EQ(GetTextFit(dc, "ab", 2, 99, 0, TRUE, &used, &width), 0);
    EXPECT_EQ(GetTextFit(dc, nullptr, 2, 99, 2, TRUE, &used, &width), 0);
    DeleteDC(dc);
}

} // namespace
