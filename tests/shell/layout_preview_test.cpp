/* Tests of the layout preview on the recording device, with a 288 x 180 client
 * area: the sheet in both orientations and the rule that picks them, the division
 * lines, the invitation's rectangle, colour and font, the caption bar, the sample
 * numbers and their font, dashed lines when borders are off, and every tool
 * deleted with the device context left as it was found. */
#include "shell/layout_preview.h"

#include "options/options.h"
#include "platform/drivers/headless/headless.h"
#include "platform/drivers/headless/headless_print.h"
#include "platform/recording/recording_device.h"
#include "printing/print_job.h"
#include "sources/file_list.h"
#include "sources/measure.h"
#include "tests/shell/program_fixture.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// One drawn line, from the move_to point to the line_to point. Direction counts in the comparison,
// so a line drawn from its other end is not equal.
struct segment {
    int x1, y1, x2, y2;
    bool operator==(const segment &) const = default;
};

// Must sit in the namespace of segment, where GoogleTest finds it by argument lookup and prints
// coordinates when an expectation fails.
std::ostream &operator<<(std::ostream &out, const segment &s)
{
    return out << "(" << s.x1 << "," << s.y1 << ")-(" << s.x2 << "," << s.y2 << ")";
}

// Hands every message to the default procedure; the tests call draw_layout_preview themselves and
// don't wait for a paint message.
LRESULT plain_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DefWindowProc(window, message, wparam, lparam);
}

class Preview : public ::testing::Test {
protected:
    // Both resets and the default options come first, so a test starts from the same state
    // whatever an earlier one left in the global options. A failed ASSERT here keeps the test body
    // from running.
    void SetUp() override
    {
        headless_reset();
        recording_reset();
        set_default_options();
        WNDCLASS window_class = {};
        window_class.lpfnWndProc = plain_window_procedure;
        window_class.lpszClassName = "PreviewTest";
        // Win32 returns 0 for a class name that is already registered, so this check relies on the
        // class of an earlier test being gone.
        ASSERT_NE(RegisterClass(&window_class), 0);
        window = CreateWindow("PreviewTest", "", WS_OVERLAPPED | WS_CAPTION, 0, 0, 400, 300, nullptr, nullptr,
                              nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        /* Grow or shrink the outer size until the client area is 288 x 180. */
        RECT client;
        GetClientRect(window, &client);
        // A client rectangle starts at 0,0, so right and bottom are its size. The shortfall is
        // added to the outer size: a client width of 394 would give 400 + 288 - 394 = 294. The
        // assertions below confirm the result, on which every coordinate in the tables depends.
        MoveWindow(window, 0, 0, 400 + 288 - client.right, 300 + 180 - client.bottom, FALSE);
        GetClientRect(window, &client);
        ASSERT_EQ(client.right - client.left, 288);
        ASSERT_EQ(client.bottom - client.top, 180);
    }
    void TearDown() override { headless_reset(); }

    /* Draws the preview on a fresh recording context and returns its calls. */
    std::vector<recorded_call> draw(int char_extra = 0)
    {
        recording_caps caps;
        caps.char_extra = char_extra;
        HDC dc = recording_dc_create(caps);
        draw_layout_preview(window, dc);
        // Taken before the checks below, so that their own selections can't appear among the calls
        // returned to the test.
        std::vector<recorded_call> calls = recording_calls(dc);
        /* The context is left with its own tools: selecting them again returns them. */
        EXPECT_EQ(SelectObject(dc, GetStockObject(SYSTEM_FONT)), GetStockObject(SYSTEM_FONT));
        // SelectObject returns the object it replaces, so getting the stock pen back proves that
        // it was selected when the preview returned. A tool of the preview still selected would
        // come back instead.
        EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), GetStockObject(BLACK_PEN));
        DeleteDC(dc);
        return calls;
    }

    HWND window = nullptr;
};

std::vector<recorded_call> of_kind(const std::vector<recorded_call> &calls, recorded_kind kind)
{
    // Recorded order is kept, so a test can index the result by drawing order.
    std::vector<recorded_call> found;
    for (const recorded_call &call : calls)
        if (call.kind == kind)
            found.push_back(call);
    return found;
}

/* Each line_to with the move_to before it, and the pen it was drawn with. */
std::vector<segment> segments(const std::vector<recorded_call> &calls, std::vector<recorded_pen> *pens = nullptr)
{
    std::vector<segment> found;
    // Starts at 1 because each step looks back at call i - 1. Only a line_to directly after a
    // move_to counts; a second line_to in a row, or one with another call in between, is left out.
    for (size_t i = 1; i < calls.size(); ++i)
        if (calls[i].kind == recorded_kind::line_to && calls[i - 1].kind == recorded_kind::move_to) {
            found.push_back({calls[i - 1].x, calls[i - 1].y, calls[i].x, calls[i].y});
            // Pens are appended without clearing the vector, so it must come in empty for pens[i]
            // to belong to found[i].
            if (pens)
                pens->push_back(calls[i].pen);
        }
    return found;
}

struct sheet_case {
    const char *label;
    // With force_landscape 0, the rows show 1 and 4 pages upright, and 2 and 8 pages on their side
    // until a virtual page has 100 lines or more. The 99 and 100 line rows pin that limit from
    // both sides.
    short vpages;
    short lines_per_vpage;
    short force_landscape;
    // The sheet is 108 high in every row. Portrait is 108 * 3 / 4 = 81 wide, so its left is (288 -
    // 81) / 2 = 103, rounded down, and its right 184. Landscape is 108 * 4 / 3 = 144 wide, from 72
    // to 216.
    RECT sheet;                        /* left, top, right, bottom */
    // Halves are rounded down: (103 + 184) / 2 = 143 for the upright middle line. The order is the
    // vertical middle, the horizontal middle, then the two quarter lines that only 8 pages have.
    std::vector<segment> divisions;    /* in drawing order */
    // GoogleTest calls this to show the parameter, giving the label in place of a dump of the
    // bytes.
    friend void PrintTo(const sheet_case &row, std::ostream *out) { *out << row.label; }
};

/* label | vpages | lines per virtual page | force_landscape | sheet | division lines */
const sheet_case sheet_cases[] = {
    {"1 page portrait", 1, 66, 0, {103, 45, 184, 153}, {}},
    {"1 page forced landscape", 1, 66, 1, {72, 45, 216, 153}, {}},
    {"2 pages 66 lines landscape", 2, 66, 0, {72, 45, 216, 153}, {{144, 45, 144, 153}}},
    {"2 pages 99 lines landscape", 2, 99, 0, {72, 45, 216, 153}, {{144, 45, 144, 153}}},
    {"2 pages 100 lines portrait", 2, 100, 0, {103, 45, 184, 153}, {{143, 45, 143, 153}}},
    {"2 pages 100 lines forced landscape", 2, 100, 1, {72, 45, 216, 153}, {{144, 45, 144, 153}}},
    {"4 pages portrait", 4, 66, 0, {103, 45, 184, 153}, {{143, 45, 143, 153}, {103, 99, 184, 99}}},
    {"4 pages 43 lines portrait", 4, 43, 0, {103, 45, 184, 153}, {{143, 45, 143, 153}, {103, 99, 184, 99}}},
    {"4 pages forced landscape", 4, 66, 1, {72, 45, 216, 153}, {{144, 45, 144, 153}, {72, 99, 216, 99}}},
    {"8 pages 66 lines landscape", 8, 66, 0, {72, 45, 216, 153},
     {{144, 45, 144, 153}, {72, 99, 216, 99}, {108, 45, 108, 153}, {180, 45, 180, 153}}},
    {"8 pages 100 lines portrait", 8, 100, 0, {103, 45, 184, 153},
     {{143, 45, 143, 153}, {103, 99, 184, 99}, {123, 45, 123, 153}, {163, 45, 163, 153}}},
    {"8 pages 43 lines forced landscape", 8, 43, 1, {72, 45, 216, 153},
     {{144, 45, 144, 153}, {72, 99, 216, 99}, {108, 45, 108, 153}, {180, 45, 180, 153}}},
};

class PreviewSheet : public Preview, public ::testing::WithParamInterface<sheet_case> {};

TEST_P(PreviewSheet, PlacesAndDividesTheSheet)
{
    const sheet_case &row = GetParam();
    options.vpages = row.vpages;
    options.lines_per_vpage = row.lines_per_vpage;
    options.force_landscape = row.force_landscape;
    std::vector<recorded_call> calls = draw();
    std::vector<recorded_call> rectangles = of_kind(calls, recorded_kind::rectangle);
    ASSERT_EQ(rectangles.size(), 1u);
    EXPECT_EQ(rectangles[0].rect.left, row.sheet.left);
    EXPECT_EQ(rectangles[0].rect.top, row.sheet.top);
    EXPECT_EQ(rectangles[0].rect.right, row.sheet.right);
    EXPECT_EQ(rectangles[0].rect.bottom, row.sheet.bottom);
    EXPECT_EQ(rectangles[0].colour, RGB(255, 255, 255)) << "the sheet is filled white";
    // Compares the whole list, so it also needs the default options to draw no caption bar, which
    // segments() would return as one more line.
    EXPECT_EQ(segments(calls), row.divisions);
}

// The labels hold spaces, which GoogleTest does not allow in test names, so they go through
// test_name first. Names must also be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Layouts, PreviewSheet, ::testing::ValuesIn(sheet_cases), [](const auto &case_info) { return test_name(case_info.param.label); });

/* A vpages that is not 1, 2, 4 or 8 comes only from a hand-edited preferences file;
 * the estimate, the preview and the printout must all take it as one layout. */
TEST_F(Preview, HandEditedVpagesMeanOneLayoutEverywhere)
{
    // The expected values follow from taking vpages down to the nearest of 1, 2, 4 and 8, with
    // anything below 1 taken as 1: 3 acts as 2, 7 as 4, and 200 as 8.
    struct row {
        short vpages;
        int divisions;   /* division lines of the preview */
        // 300 lines at 66 need 5 virtual pages (4 * 66 = 264, leaving 36). Rounded up, that is 5
        // sheets at one a sheet, 3 at two, 2 at four and 1 at eight.
        int sheets;      /* estimated and printed sheets of 300 lines at 66 a virtual page */
        // Eight to a sheet stand two high, so 5 virtual pages filled downwards reach into the
        // third column. Four to a sheet fill both columns of the first sheet.
        int columns;     /* distinct left ends of the lines on the first sheet (4.5 pages filled down) */
    };
    const row rows[] = {
        /* vpages, preview divisions, sheets, columns of text */
        {-3, 0, 5, 1},
        {0, 0, 5, 1},
        {3, 1, 3, 2},
        {5, 2, 2, 2},
        {7, 2, 2, 2},
        {9, 4, 1, 3},
        {200, 4, 1, 3},
    };
    temp_directory dir;
    std::string text;
    for (int line = 1; line <= 300; line++)
        text += "line " + std::to_string(line) + "\n";
    std::string path = dir.file("text.txt");
    write_fixture_file(path, text);
    for (const row &r : rows) {
        SCOPED_TRACE(r.vpages);
        set_default_options();
        options.vpages = r.vpages;
        options.skip_confirm = 1;
        EXPECT_EQ(static_cast<int>(segments(draw()).size()), r.divisions);

        // The list is a global that outlives the row; without clearing it the files would add up
        // and the sheet counts would grow.
        file_list_clear(&file_list);
        ASSERT_EQ(file_list_add(&file_list, path.c_str()), 1);
        file_count = 1;
        measure_files(nullptr, &file_list);
        EXPECT_EQ(physical_pages, r.sheets);

        // Drops what the preview recorded, so the counts below come from this row's print job.
        recording_reset();
        recording_caps caps;
        headless_set_default_print_answer(print_answer_recording(caps));
        process_files(window, &file_list, FALSE);
        EXPECT_EQ(static_cast<int>(of_kind(recording_last_document(), recorded_kind::start_page).size()), r.sheets);
        std::vector<int> lefts;
        for (const recorded_call &call : recording_last_document()) {
            // Stops at the end of the first sheet, since later sheets may be only partly filled.
            if (call.kind == recorded_kind::end_page)
                break;
            // Lines in one column share their x, so the number of distinct x values is the number
            // of columns.
            if (call.kind == recorded_kind::text_out && std::find(lefts.begin(), lefts.end(), call.x) == lefts.end())
                lefts.push_back(call.x);
        }
        EXPECT_EQ(static_cast<int>(lefts.size()), r.columns);
        // The rounding applies where the value is used and must not be written back to the option.
        EXPECT_EQ(options.vpages, r.vpages) << "the option itself is left as the file holds it";
    }
    file_list_clear(&file_list);
}

TEST_F(Preview, InvitationFillsItsRectangleInBoldItalicGreen)
{
    struct invitation_case {
        int char_extra;
        int font_width;
    };
    /* character extra spacing | average width asked: (231 - extra) / 36 */
    const invitation_case rows[] = {{0, 6}, {15, 6}, {16, 5}, {51, 5}};
    for (const invitation_case &row : rows) {
        SCOPED_TRACE(row.char_extra);
        std::vector<recorded_call> calls = draw(row.char_extra);
        std::vector<recorded_call> texts = of_kind(calls, recorded_kind::draw_text);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, "Drag and drop files into this window");
        EXPECT_EQ(texts[0].rect.left, 28);
        EXPECT_EQ(texts[0].rect.top, 18);
        EXPECT_EQ(texts[0].rect.right, 259);
        EXPECT_EQ(texts[0].rect.bottom, 39);
        EXPECT_EQ(texts[0].format, static_cast<UINT>(DT_CENTER));
        EXPECT_EQ(texts[0].colour, RGB(0, 187, 0));
        // The height 21 is that of the rectangle, 39 - 18.
        EXPECT_EQ(texts[0].font, (recorded_font{21, row.font_width, FW_BOLD, true, "Arial"}));
    }
}

TEST_F(Preview, BordersOffDashesOutlineAndDivisionsButNotTheCaptionBar)
{
    struct pen_case {
        short borders;
        int outline_style;
    };
    /* borders | pen style of the outline and the division lines */
    const pen_case rows[] = {{1, PS_SOLID}, {0, PS_DASH}, {5, PS_SOLID}};
    for (const pen_case &row : rows) {
        SCOPED_TRACE(row.borders);
        options.borders = row.borders;
        options.captions = 1;
        options.vpages = 8;
        std::vector<recorded_call> calls = draw();
        std::vector<recorded_call> rectangles = of_kind(calls, recorded_kind::rectangle);
        ASSERT_EQ(rectangles.size(), 1u);
        EXPECT_EQ(rectangles[0].pen, (recorded_pen{row.outline_style, 1, 0}));
        std::vector<recorded_pen> pens;
        std::vector<segment> lines = segments(calls, &pens);
        // Fatal on purpose, because the checks below index the pens up to 4. The bar is drawn
        // after the divisions, so its pen is the last one.
        ASSERT_EQ(lines.size(), 5u) << "four divisions and the caption bar";
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(pens[i], (recorded_pen{row.outline_style, 1, 0})) << lines[i];
        EXPECT_EQ(pens[4], (recorded_pen{PS_SOLID, 3, 0}));
    }
}

// The bar starts at the sheet's left edge, 7 below its bottom: 153 + 7 = 160. Upright it is 81 * 2
// / 3 = 54 long and ends at 103 + 54 = 157; on its side it is 96 long and ends at 168.
TEST_F(Preview, CaptionBarLiesUnderTheSheetTwoThirdsLong)
{
    struct caption_case {
        short force_landscape;
        short captions;
        std::vector<segment> bar;
    };
    /* force_landscape | captions | the bar drawn (none when captions are off) */
    const caption_case rows[] = {
        {0, 1, {{103, 160, 157, 160}}},
        {1, 1, {{72, 160, 168, 160}}},
        {0, 0, {}},
        {1, 2, {{72, 160, 168, 160}}},
    };
    for (const caption_case &row : rows) {
        SCOPED_TRACE(::testing::Message() << row.force_landscape << " " << row.captions);
        // One virtual page has no division lines, so the bar is the only segment that can appear.
        options.vpages = 1;
        options.force_landscape = row.force_landscape;
        options.captions = row.captions;
        EXPECT_EQ(segments(draw()), row.bar);
    }
}

TEST_F(Preview, SampleNumbersRunDownTheSheet)
{
    struct numbers_case {
        short force_landscape;
        short line_numbering;
        short lines_per_vpage;
        // Five to the right of the sheet's left edge: 103 + 5 = 108 upright, 72 + 5 = 77 on its
        // side.
        int x;
        int font_width;
        const char *last;
    };
    /* force_landscape | line_numbering | lines per virtual page | x | font width | last label */
    const numbers_case rows[] = {
        {0, 1, 66, 108, 4, "66"},
        {1, 1, 66, 77, 7, "66"},
        {0, 1, 133, 108, 4, "133"},
        {1, 3, 999, 77, 7, "999"},
        {0, 0, 66, 0, 0, nullptr},
    };
    for (const numbers_case &row : rows) {
        SCOPED_TRACE(::testing::Message() << row.force_landscape << " " << row.lines_per_vpage);
        options.vpages = 1;
        options.force_landscape = row.force_landscape;
        options.line_numbering = row.line_numbering;
        options.lines_per_vpage = row.lines_per_vpage;
        std::vector<recorded_call> calls = draw();
        std::vector<recorded_call> numbers = of_kind(calls, recorded_kind::text_out);
        // A null last label marks the row with numbering off, where no text_out may appear at all.
        if (!row.last) {
            EXPECT_TRUE(numbers.empty());
            continue;
        }
        // Only the last label depends on the options, and it is the number of lines per virtual
        // page. A line_numbering of 3 gives the same first labels as 1.
        const char *labels[] = {"1", "2", "...", "...", row.last};
        // The first label is 9 below the sheet's top at 45, and each next one 9 lower, which is
        // also the font height.
        const int ys[] = {54, 63, 72, 81, 90};
        ASSERT_EQ(numbers.size(), 5u);
        for (size_t k = 0; k < 5; ++k) {
            EXPECT_EQ(numbers[k].text, labels[k]);
            EXPECT_EQ(numbers[k].x, row.x);
            EXPECT_EQ(numbers[k].y, ys[k]);
            EXPECT_EQ(numbers[k].colour, RGB(0, 0, 0));
            EXPECT_EQ(numbers[k].font, (recorded_font{9, row.font_width, FW_BOLD, false, "Arial"}));
        }
    }
}

TEST_F(Preview, EveryToolIsDeletedAndNothingElseChanges)
{
    // The invitation's font is made in every row and line numbering adds a second. Dashed outlines
    // cost one pen and the caption bar another, while solid outlines make none.
    struct tools_case {
        short borders;
        short captions;
        short line_numbering;
        int fonts;
        int pens;
    };
    /* borders | captions | line_numbering | fonts made | pens made */
    const tools_case rows[] = {
        {1, 0, 0, 1, 0},
        {0, 0, 0, 1, 1},
        {0, 1, 1, 2, 2},
        {1, 1, 1, 2, 1},
    };
    for (const tools_case &row : rows) {
        SCOPED_TRACE(::testing::Message() << row.borders << row.captions << row.line_numbering);
        // Sets the object counts back to zero; otherwise each row would include the tools of the
        // rows before it.
        recording_reset();
        options.borders = row.borders;
        options.captions = row.captions;
        options.line_numbering = row.line_numbering;
        std::vector<recorded_call> calls = draw();
        gdi_object_counts counts = recording_object_counts();
        EXPECT_EQ(counts.fonts_created, row.fonts);
        EXPECT_EQ(counts.fonts_deleted, row.fonts);
        EXPECT_EQ(counts.pens_created, row.pens);
        EXPECT_EQ(counts.pens_deleted, row.pens);
        // A new device context already holds the white stock brush, so the white sheet needs no
        // brush made or selected.
        EXPECT_EQ(counts.brushes_created, 0);
        for (recorded_kind untouched : {recorded_kind::set_bk_mode, recorded_kind::set_bk_color,
                                        recorded_kind::set_map_mode, recorded_kind::select_brush})
            EXPECT_TRUE(of_kind(calls, untouched).empty()) << static_cast<int>(untouched);
    }
}

TEST_F(Preview, TypefaceMarginsColumnsAndModesDoNotChangeThePicture)
{
    // Drawn with the default options, as the picture to compare with. Options that do shape the
    // preview, such as vpages or borders, must stay unchanged between the two drawings.
    std::vector<std::string> before = described(draw());
    lstrcpy(options.typeface, "Courier");
    lstrcpy(options.caption_comments, "draft");
    options.top_margin = 20;
    options.left_margin = 30;
    options.vpadding = 9;
    options.hpadding = 9;
    options.columns_per_vpage = 132;
    options.tabstop = 8;
    options.truncate_long_lines = 1;
    options.econo_mode = 1;
    options.wrap_down = 0;
    options.skip_confirm = 1;
    EXPECT_EQ(described(draw()), before);
}

} // namespace
