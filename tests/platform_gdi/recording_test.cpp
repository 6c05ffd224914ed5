/* Tests of the recording device: its records of a small drawing walked against a
 * golden list, its metrics, and what it keeps after DeleteDC. */
#include "platform/recording/recording_device.h"
#include "platform/api/win16.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Drives the recording device through the ordinary Win16 drawing calls and then reads back what it
// kept. A drawing is compared as lines of text, metrics are checked row by row against hand-worked
// widths, and the remaining tests follow records from a live context into the list of deleted
// documents. That list belongs to no single context, so the fixtures that depend on it or on text
// metrics reset the device before each test. recording_calls is read while a context lives,
// recording_last_document after DeleteDC.
std::vector<std::string> described(const std::vector<recorded_call> &calls)
{
    std::vector<std::string> lines;
    for (const recorded_call &call : calls)
        lines.push_back(recording_describe(call));
    return lines;
}

class Recording : public ::testing::Test {
protected:
    // Records outlive their context, so without this the document counts asserted below would
    // include those of earlier tests.
    void SetUp() override { recording_reset(); }
};

/* A preview-like drawing: a centred bold italic title, a dashed frame with a
 * division line, one page of text; every tool restored and deleted. */
TEST_F(Recording, SmallDrawingGivesGoldenList)
{
    recording_caps caps;
    HDC dc = recording_dc_create(caps);
    ASSERT_NE(dc, nullptr);

    // The colour is state of the context: set once here, it also colours the TextOut inside the
    // page, while the pens carry their own. 187 is BB in hexadecimal, hence 00BB00 in the list.
    SetTextColor(dc, RGB(0, 187, 0));
    RECT title = {28, 18, 259, 39};
    HFONT bold = CreateFont(21, 6, 0, 0, FW_BOLD, 1, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ old_font = SelectObject(dc, bold);
    const char *invitation = "Drag and drop files into this window";
    // The returned height is that of one line, 21 dots, the font's height.
    EXPECT_EQ(DrawText(dc, invitation, -1, &title, DT_CENTER), 21);
    // Selecting the old font back is itself recorded, as the select_font of the 16x8 System font,
    // and it must come before DeleteObject because a selected object must not be deleted.
    SelectObject(dc, old_font);
    DeleteObject(bold);

    HPEN dashed = CreatePen(PS_DASH, 1, RGB(0, 0, 0));
    HGDIOBJ old_pen = SelectObject(dc, dashed);
    Rectangle(dc, 103, 45, 184, 153);
    // The division stands at the middle of the frame: (103 + 184) / 2 = 143 in whole dots.
    MoveTo(dc, 143, 45);
    LineTo(dc, 143, 153);
    SelectObject(dc, old_pen);
    DeleteObject(dashed);

    DOCINFO doc = {10, "notes.txt+2", nullptr};
    EXPECT_GT(StartDoc(dc, &doc), 0);
    EXPECT_GT(StartPage(dc), 0);
    TextOut(dc, 9, 6, "abc", 3);
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    EXPECT_TRUE(DeleteDC(dc));

    /* The title is 36 characters of 6 dots: (231 - 216) / 2 = 7 right of the left edge. */
    const std::vector<std::string> golden = {
        "set_text_color 00BB00",
        "select_font font 21x6 w700 italic \"Arial\"",
        "draw_text 35,18 \"Drag and drop files into this window\" font 21x6 w700 italic \"Arial\" "
        "rect 28,18-259,39 format 1 colour 00BB00",
        "select_font font 16x8 w700 \"System\"",
        "select_pen pen style 1 width 1 colour 000000",
        "rectangle 103,45-184,153 pen style 1 width 1 colour 000000",
        "move_to 143,45 pen style 1 width 1 colour 000000",
        "line_to 143,153 pen style 1 width 1 colour 000000",
        "select_pen pen style 0 width 1 colour 000000",
        "start_doc result 1 \"notes.txt+2\"",
        "start_page 1",
        "text_out 9,6 \"abc\" font 16x8 w700 \"System\" colour 00BB00",
        "end_page 1",
        "end_doc 1",
        "delete_dc",
    };
    // Read after DeleteDC, since the list ends with the delete_dc record.
    EXPECT_EQ(described(recording_last_document()), golden);

    // Creating and deleting objects leaves no line in the golden list, so leaks are checked by
    // these counts. The default font and pen selected back above are not among them.
    gdi_object_counts counts = recording_object_counts();
    EXPECT_EQ(counts.fonts_created, 1);
    EXPECT_EQ(counts.fonts_deleted, 1);
    EXPECT_EQ(counts.pens_created, 1);
    EXPECT_EQ(counts.pens_deleted, 1);
}

struct metric_row {
    int height;           /* CreateFont height */
    int width;            /* CreateFont width */
    // Added after the last character too: two characters of 4 dots with 2 extra give 2 * (4 + 2) =
    // 12.
    int extra;            /* the device's character extra spacing */
    std::string text;     /* bytes measured */
    long expected_width;  /* GetTextWidth */
    int expected_cell;    /* high word of GetTextExtent */
};

class RecordingMetrics : public ::testing::TestWithParam<metric_row> {
protected:
    void SetUp() override { recording_reset(); }
};

TEST_P(RecordingMetrics, EveryCharacterIsTheAverageWidth)
{
    const metric_row &row = GetParam();
    recording_caps caps;
    caps.char_extra = row.extra;
    HDC dc = recording_dc_create(caps);
    HFONT font = CreateFont(row.height, row.width, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Courier");
    SelectObject(dc, font);
    // The length comes from the string object, not from a terminator, so the row with a NUL inside
    // is measured over its 3 bytes.
    int count = static_cast<int>(row.text.size());
    EXPECT_EQ(GetTextWidth(dc, row.text.data(), count), row.expected_width);
    DWORD extent = GetTextExtent(dc, row.text.data(), count);
    // Holds because these rows' widths all fit in 16 bits; a wider text is tested separately.
    EXPECT_EQ(LOWORD(extent), row.expected_width);
    EXPECT_EQ(HIWORD(extent), row.expected_cell);
    EXPECT_EQ(GetTextCharacterExtra(dc), row.extra);
    // The font is still selected here, so the context goes first and the font can then be deleted.
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(font));
}

// Some literals are split in two because a hexadecimal escape takes in all hex digits after it:
// "\xC3A" would be one escape, not a byte and a letter. The empty text has no width but still
// reports the cell height.
INSTANTIATE_TEST_SUITE_P(Cases, RecordingMetrics, ::testing::Values(
    /* height, width, extra, text, expected_width, expected_cell */
    metric_row{21, 6, 0, "abc", 18, 21},
    metric_row{10, 0, 0, "abcd", 20, 10},            /* width 0: half the height */
    metric_row{-12, 0, 0, "ab", 12, 12},              /* character height taken as the cell */
    metric_row{0, 0, 0, "a", 8, 16},                  /* default height 16 */
    metric_row{8, 4, 2, "ab", 12, 8},                 /* extra spacing after every character */
    metric_row{6, 3, 0, "\xC3\xA9\xE2\x82\xACx", 9, 6},  /* UTF-8: two sequences and x, three characters */
    metric_row{6, 3, 0, "\x93q\x94", 9, 6},           /* Windows-1252 quotes, one byte each */
    metric_row{6, 3, 0, "\xC3" "A", 6, 6},            /* a broken sequence: two characters */
    metric_row{6, 3, 0, std::string("a\0b", 3), 9, 6},/* NUL counts as a character */
    metric_row{6, 3, 0, "", 0, 6}));

TEST_F(Recording, ExtentWiderThanItsWordIsHeld)
{
    HDC dc = recording_dc_create(recording_caps{});
    HFONT font = CreateFont(14, 7, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Courier");
    SelectObject(dc, font);
    std::string text(10000, 'm');
    EXPECT_EQ(GetTextWidth(dc, text.data(), 10000), 70000);
    // 10000 characters of 7 dots make 70000, more than a word holds. Cut to its low 16 bits it
    // would read 4464, so the extent stays at the largest word value instead.
    EXPECT_EQ(LOWORD(GetTextExtent(dc, text.data(), 10000)), 0xFFFF);
    DeleteDC(dc);
    DeleteObject(font);
}

TEST_F(Recording, RecordsOutliveTheContextUntilReset)
{
    HDC first = recording_dc_create(recording_caps{});
    HDC second = recording_dc_create(recording_caps{});
    TextOut(first, 1, 2, "one", 3);
    TextOut(second, 3, 4, "two", 3);
    ASSERT_EQ(recording_calls(second).size(), 1u);
    // Deleted in the reverse order of creation, which shows that documents are listed by deletion:
    // "two" comes first and "one" is the last document.
    DeleteDC(second);
    DeleteDC(first);
    // The handle of a deleted context gives an empty list; its records are now found among the
    // deleted documents.
    EXPECT_TRUE(recording_calls(first).empty());
    ASSERT_EQ(recording_deleted_documents().size(), 2u);
    EXPECT_EQ(recording_deleted_documents()[0][0].text, "two");
    // Two records: the TextOut and the delete_dc that closes the list.
    ASSERT_EQ(recording_last_document().size(), 2u);
    EXPECT_EQ(recording_last_document()[0].text, "one");
    EXPECT_EQ(recording_last_document()[0].x, 1);
    EXPECT_EQ(recording_last_document()[0].y, 2);
    recording_reset();
    EXPECT_TRUE(recording_last_document().empty());
    EXPECT_TRUE(recording_deleted_documents().empty());
}

TEST_F(Recording, ContextsThatKeepNoRecordsLeaveTheDocumentsAlone)
{
    HDC printer = recording_dc_create(recording_caps{});
    TextOut(printer, 0, 0, "printed", 7);
    DeleteDC(printer);
    recording_caps screen;
    screen.technology = DT_RASDISPLAY;
    // Calls can still be read while this context lives, but deleting it adds no document, so the
    // printed one stays the last.
    screen.keep_records = false;
    HDC paint = recording_dc_create(screen);
    TextOut(paint, 0, 0, "painted", 7);
    EXPECT_EQ(recording_calls(paint).size(), 1u);
    DeleteDC(paint);
    ASSERT_EQ(recording_deleted_documents().size(), 1u);
    EXPECT_EQ(recording_last_document()[0].text, "printed");
}

struct caps_row {
    int index;     /* GetDeviceCaps index */
    int expected;  /* what a device with the caps below reports */
};

class RecordingCaps : public ::testing::TestWithParam<caps_row> {};

TEST_P(RecordingCaps, ReportsWhatTheTestGave)
{
    // The values differ between the horizontal and vertical members, even 300 from 301, so a
    // swapped pair fails.
    recording_caps caps = {2400, 3300, 210, 290, 300, 301, 0, DT_RASPRINTER};
    HDC dc = recording_dc_create(caps);
    EXPECT_EQ(GetDeviceCaps(dc, GetParam().index), GetParam().expected);
    DeleteDC(dc);
}

// The last row is an index the device does not know, which reports 0.
INSTANTIATE_TEST_SUITE_P(Cases, RecordingCaps, ::testing::Values(
    /* index, expected */
    caps_row{HORZRES, 2400},
    caps_row{VERTRES, 3300},
    caps_row{HORZSIZE, 210},
    caps_row{VERTSIZE, 290},
    caps_row{LOGPIXELSX, 300},
    caps_row{LOGPIXELSY, 301},
    caps_row{TECHNOLOGY, DT_RASPRINTER},
    caps_row{9999, 0}));

} // namespace
