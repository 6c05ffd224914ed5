/* Tests of the sheet layout: print area, slots, line pitch, the walk from line to
 * virtual page to sheet in both fill orders, borders, and the device metrics. */
#include "printing_fixture.h"

#include <string>
#include <vector>

#include "options/options.h"
#include "printing/line_output.h"
#include "printing/print_fonts.h"
#include "printing/print_job.h"
#include "printing/sheet_layout.h"

namespace {

struct area_row {
    const char *name;
    short vpages;
    short lines;          /* lines_per_vpage (100 keeps 2 and 8 virtual pages portrait) */
    short captions;
    short top_margin;
    int area[4];          /* area_left, area_right, area_top, area_bottom */
    std::vector<vpage_rect> slots; /* the layout's slots, from its first */
    float pitch;
    short hpadding = 1;
    short vpadding = 1;
    int horzres = 600;    /* dots across 203 mm: 30 a centimetre */
    int vertres = 850;    /* dots down 288 mm: 30 a centimetre */
    int per_cm[2] = {30, 30}; /* dots_per_cm_x, dots_per_cm_y */
};

class SheetArea : public PrintingTest, public ::testing::WithParamInterface<area_row> {};

/* Sets the layout and paddings of the next job, and its device's dots on 203 x 288 mm. */
void use_layout(recording_caps *caps, short vpages, short hpadding, short vpadding, int horzres, int vertres)
{
    options.vpages = vpages;
    options.hpadding = hpadding;
    options.vpadding = vpadding;
    caps->horzres = horzres;
    caps->vertres = vertres;
}

TEST_P(SheetArea, AreaSlotsAndPitch)
{
    const area_row &row = GetParam();
    use_layout(&caps, row.vpages, row.hpadding, row.vpadding, row.horzres, row.vertres);
    options.lines_per_vpage = row.lines;
    options.captions = row.captions;
    options.top_margin = row.top_margin;
    start_job(9);
    EXPECT_EQ(print_job.dots_per_cm_x, row.per_cm[0]);
    EXPECT_EQ(print_job.dots_per_cm_y, row.per_cm[1]);
    EXPECT_EQ(print_job.area_left, row.area[0]);
    EXPECT_EQ(print_job.area_right, row.area[1]);
    EXPECT_EQ(print_job.area_top, row.area[2]);
    EXPECT_EQ(print_job.area_bottom, row.area[3]);
    ASSERT_EQ(static_cast<int>(row.slots.size()), row.vpages);
    for (int index = 0; index < row.vpages; index++) {
        const vpage_rect &got = print_job.vpage_rects[row.vpages - 1 + index];
        const vpage_rect &want = row.slots[index];
        EXPECT_EQ(got.left, want.left) << "slot " << row.vpages - 1 + index;
        EXPECT_EQ(got.right, want.right) << "slot " << row.vpages - 1 + index;
        EXPECT_EQ(got.top, want.top) << "slot " << row.vpages - 1 + index;
        EXPECT_EQ(got.bottom, want.bottom) << "slot " << row.vpages - 1 + index;
    }
    EXPECT_NEAR(print_job.line_pitch, row.pitch, 1e-4);
    finish_job();
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, SheetArea,
    ::testing::Values(
        /* name, vpages, lines, captions, top margin, area, slots, pitch */
        area_row{"one", 1, 66, 0, 2, {6, 594, 6, 844}, {{6, 594, 6, 844}}, 832.0f / 66},
        area_row{"two", 2, 100, 0, 2, {6, 594, 6, 844}, {{6, 294, 6, 844}, {303, 594, 6, 844}}, 8.32f},
        area_row{"four", 4, 66, 0, 2, {6, 594, 6, 844},
                 {{6, 294, 6, 419}, {303, 594, 6, 419}, {6, 294, 428, 844}, {303, 594, 428, 844}}, 407.0f / 66},
        area_row{"eight", 8, 100, 0, 2, {6, 594, 6, 844},
                 {{6, 147, 6, 419}, {156, 294, 6, 419}, {303, 441, 6, 419}, {450, 594, 6, 419},
                  {6, 147, 428, 844}, {156, 294, 428, 844}, {303, 441, 428, 844}, {450, 594, 428, 844}},
                 4.07f},
        area_row{"four_captions", 4, 66, 1, 2, {6, 594, 6, 811},
                 {{6, 294, 6, 402}, {303, 594, 6, 402}, {6, 294, 411, 811}, {303, 594, 411, 811}}, 390.0f / 66},
        area_row{"captions_margin_6", 1, 66, 1, 6, {6, 594, 18, 811}, {{6, 594, 18, 811}}, 787.0f / 66},
        area_row{"captions_margin_7", 1, 66, 1, 7, {6, 594, 21, 829}, {{6, 594, 21, 829}}, 802.0f / 66},
        area_row{"no_captions_margin_6", 1, 66, 0, 6, {6, 594, 18, 832}, {{6, 594, 18, 832}}, 808.0f / 66},
        /* then hpadding, vpadding, dots across and down, dots per cm across and down.
         * The top margin is converted with the across resolution, the pitch's insets
         * with the down one; the lines are spread over the layout's lowest slot. */
        area_row{"four_31_by_30_per_cm", 4, 66, 0, 2, {6, 614, 6, 844},
                 {{6, 304, 6, 419}, {313, 614, 6, 419}, {6, 304, 428, 844}, {313, 614, 428, 844}}, 407.0f / 66,
                 1, 1, 620, 850, {31, 30}},
        area_row{"four_31_by_30_padded_lower_bottom_row", 4, 66, 0, 2, {6, 614, 6, 844},
                 {{6, 316, 6, 422}, {325, 614, 6, 422}, {6, 316, 431, 844}, {325, 614, 431, 844}},
                 (413.0f - 30) / 66, 5, 2, 620, 850, {31, 30}},
        area_row{"eight_30_by_31_padded", 8, 100, 0, 2, {6, 594, 6, 874},
                 {{6, 150, 6, 440}, {159, 297, 6, 440}, {306, 444, 6, 440}, {453, 594, 6, 440},
                  {6, 150, 449, 874}, {159, 297, 449, 874}, {306, 444, 449, 874}, {453, 594, 449, 874}},
                 (425.0f - 12) / 100, 2, 3, 600, 880, {30, 31}},
        area_row{"one_31_by_30_hpadding_5", 1, 66, 0, 2, {6, 614, 6, 844}, {{6, 614, 6, 844}},
                 (838.0f - 30) / 66, 5, 0, 620, 850, {31, 30}}),
    [](const ::testing::TestParamInfo<area_row> &row_info) { return std::string(row_info.param.name); });

TEST_F(PrintingTest, LinePositionsDownAndAcross)
{
    struct row {
        short wrap_down;
        int line_67[2]; /* x, y of the 67th line */
    };
    const row rows[] = {
        /* wrap_down, where line 67 goes */
        {1, {6, 431}},
        {0, {303, 9}},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.wrap_down);
        recording_reset();
        options.wrap_down = r.wrap_down;
        start_job(9);
        std::string text = numbered_lines(67);
        format_block(text.data(), static_cast<int>(text.size()), FALSE);
        format_block(nullptr, 0, TRUE);
        std::vector<drawn_text> texts = drawn_texts(finish_job());
        ASSERT_EQ(texts.size(), 67u);
        EXPECT_EQ(texts[0].x, 6);
        EXPECT_EQ(texts[0].y, 9);
        EXPECT_EQ(texts[1].y, 15);   /* 9 + 6.1667 rounds down */
        EXPECT_EQ(texts[65].x, 6);
        EXPECT_EQ(texts[65].y, 410); /* 409.83 rounds up and still fits: 419 - 3 - 6 */
        EXPECT_EQ(texts[66].x, r.line_67[0]);
        EXPECT_EQ(texts[66].y, r.line_67[1]);
        EXPECT_EQ(texts[66].text, "line 67");
    }
}

struct order_row {
    const char *name;
    short vpages;
    short wrap_down;
    std::vector<int> slots; /* the slot after each move, the last on the second sheet */
};

class FillOrder : public PrintingTest, public ::testing::WithParamInterface<order_row> {};

TEST_P(FillOrder, SlotsInOrder)
{
    const order_row &row = GetParam();
    options.vpages = row.vpages;
    options.wrap_down = row.wrap_down;
    start_job(9);
    std::vector<int> seen = {print_job.vpage_slot};
    for (size_t move = 1; move < row.slots.size(); move++) {
        enter_next_vpage();
        seen.push_back(print_job.vpage_slot);
        /* Every move places the line at the top of the slot it enters. */
        const vpage_rect &slot = print_job.vpage_rects[print_job.vpage_slot];
        EXPECT_EQ(print_job.line_x, slot.left);
        EXPECT_EQ(print_job.line_y, slot.top + 3);
    }
    EXPECT_EQ(seen, row.slots);
    EXPECT_EQ(print_job.sheet_number, 2);
    finish_job();
}

INSTANTIATE_TEST_SUITE_P(
    Orders, FillOrder,
    ::testing::Values(
        /* name, vpages, wrap_down, slots visited over one sheet and into the next */
        order_row{"one_down", 1, 1, {0, 0}},
        order_row{"one_across", 1, 0, {0, 0}},
        order_row{"two_down", 2, 1, {1, 2, 1}},
        order_row{"two_across", 2, 0, {1, 2, 1}},
        order_row{"four_down", 4, 1, {3, 5, 4, 6, 3}},
        order_row{"four_across", 4, 0, {3, 4, 5, 6, 3}},
        order_row{"eight_down", 8, 1, {7, 11, 8, 12, 9, 13, 10, 14, 7}},
        order_row{"eight_across", 8, 0, {7, 8, 9, 10, 11, 12, 13, 14, 7}},
        /* Values a hand-edited preferences file can hold take the layout below them. */
        order_row{"three_as_two", 3, 1, {1, 2, 1}},
        order_row{"zero_as_one", 0, 1, {0, 0}},
        order_row{"negative_as_one", -4, 1, {0, 0}},
        order_row{"seven_as_four", 7, 1, {3, 5, 4, 6, 3}},
        order_row{"huge_as_eight", 32767, 0, {7, 8, 9, 10, 11, 12, 13, 14, 7}}),
    [](const ::testing::TestParamInfo<order_row> &row_info) { return std::string(row_info.param.name); });

struct segment {
    int x1, y1, x2, y2;
    bool operator==(const segment &) const = default;
};

std::vector<segment> segments(const std::vector<recorded_call> &calls)
{
    std::vector<segment> found;
    for (size_t index = 0; index + 1 < calls.size(); index++)
        if (calls[index].kind == recorded_kind::move_to && calls[index + 1].kind == recorded_kind::line_to)
            found.push_back({calls[index].x, calls[index].y, calls[index + 1].x, calls[index + 1].y});
    return found;
}

TEST_F(PrintingTest, BordersPerLayout)
{
    struct row {
        short vpages;
        short borders;
        int rectangles;
        std::vector<segment> lines;
    };
    const row rows[] = {
        /* vpages, borders, outer rectangles drawn, dividing lines */
        {1, 1, 1, {}},
        {2, 1, 1, {{300, 3, 300, 847}}},
        {4, 1, 1, {{300, 3, 300, 847}, {3, 425, 597, 425}}},
        {8, 1, 1, {{300, 3, 300, 847}, {3, 425, 597, 425}, {153, 3, 153, 847}, {447, 3, 447, 847}}},
        {4, 0, 0, {}},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(testing::Message() << "vpages " << r.vpages << " borders " << r.borders);
        recording_reset();
        options.vpages = r.vpages;
        options.borders = r.borders;
        options.lines_per_vpage = 100; /* portrait for every layout */
        start_job(9);
        std::vector<recorded_call> calls = finish_job();
        std::vector<recorded_call> rectangles = calls_of(calls, recorded_kind::rectangle);
        ASSERT_EQ(static_cast<int>(rectangles.size()), r.rectangles);
        if (r.rectangles == 1) {
            EXPECT_EQ(rectangles[0].rect.left, 3);
            EXPECT_EQ(rectangles[0].rect.top, 3);
            EXPECT_EQ(rectangles[0].rect.right, 597);
            EXPECT_EQ(rectangles[0].rect.bottom, 847);
        }
        EXPECT_EQ(segments(calls), r.lines);
    }
}

TEST_F(PrintingTest, LandscapeAskedWhenTheLayoutWantsIt)
{
    struct row {
        short vpages;
        short lines;
        short force;
        int wanted;      /* landscape_wanted() */
        bool setup;      /* the Print Setup dialog follows the Print dialog */
    };
    const row rows[] = {
        /* vpages, lines_per_vpage, force_landscape, landscape_wanted, second dialog */
        {2, 66, 0, 1, true},
        {2, 99, 0, 1, true},
        {2, 100, 0, 0, false},
        {4, 66, 0, 0, false},
        {4, 66, 1, 0, true},
        {8, 43, 0, 1, true},
        {8, 100, 1, 0, true},
        {1, 66, 0, 0, false},
        {3, 66, 0, 1, true},  /* a hand-edited 3 lays out, and turns, as 2 */
    };
    for (const row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.vpages << " x " << r.lines << " force " << r.force);
        headless_print_reset();
        recording_reset();
        options.vpages = r.vpages;
        options.lines_per_vpage = r.lines;
        options.force_landscape = r.force;
        EXPECT_EQ(landscape_wanted(), r.wanted);
        start_job(9);
        const auto &dialogs = headless_print_dialogs();
        ASSERT_EQ(dialogs.size(), r.setup ? 2u : 1u);
        EXPECT_FALSE(dialogs[0].request.setup);
        if (r.setup) {
            EXPECT_TRUE(dialogs[1].request.setup);
            EXPECT_EQ(dialogs[1].request.orientation, DMORIENT_LANDSCAPE);
            EXPECT_EQ(dialogs[1].request.flags, static_cast<DWORD>(PD_RETURNDC | PD_PRINTSETUP));
            /* The Print dialog's own context is given up before the second dialog. */
            ASSERT_EQ(recording_deleted_documents().size(), 1u);
            EXPECT_EQ(document_calls(recording_deleted_documents()[0]), std::vector<std::string>{"delete_dc"});
        }
        /* The job draws on the context of the last dialog: a turned sheet. */
        EXPECT_EQ(print_job.page_width, r.setup ? 850 : 600);
        EXPECT_EQ(print_job.page_height, r.setup ? 600 : 850);
        finish_job();
    }
}

TEST_F(PrintingTest, DotsPerCentimetre)
{
    struct row {
        int horzsize;
        int vertsize;
        int per_cm_x;
        int per_cm_y;
    };
    const row rows[] = {
        /* printable mm across, down; dots per cm across, down (600 x 850 dots) */
        {203, 288, 30, 30},
        {199, 288, 31, 30},  /* 19 whole centimetres */
        {19, 288, 600, 30},  /* one whole centimetre */
        {9, 288, 600, 30},   /* under 10 mm counts as one centimetre */
        {203, 0, 30, 850},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.horzsize << " x " << r.vertsize << " mm");
        caps.horzsize = r.horzsize;
        caps.vertsize = r.vertsize;
        options.lines_per_vpage = 100;
        start_job(9);
        EXPECT_EQ(print_job.dots_per_cm_x, r.per_cm_x);
        EXPECT_EQ(print_job.dots_per_cm_y, r.per_cm_y);
        finish_job();
    }
}

TEST_F(PrintingTest, BodyFontSizedFromTheLowestSlot)
{
    struct row {
        short vpages;
        short lines;
        short vpadding;
        int char_height;
    };
    const row rows[] = {
        /* vpages, lines, vpadding, char_height */
        {1, 66, 1, 838 / 67},
        {4, 66, 1, 413 / 67},  /* rows 6..419 and 428..844: the first is the lower */
        {4, 66, 10, 389 / 67}, /* rows 6..446 and 455..844: the bottom one is */
        {8, 100, 10, 389 / 101},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.vpages << " x " << r.lines << ", vpadding " << r.vpadding);
        recording_reset();
        options.vpages = r.vpages;
        options.lines_per_vpage = r.lines;
        options.vpadding = r.vpadding;
        start_job(9);
        EXPECT_EQ(print_fonts.char_height, r.char_height);
        /* The width still comes from the first slot. */
        const vpage_rect &first = print_job.vpage_rects[r.vpages - 1];
        EXPECT_EQ(print_fonts.char_width, (first.right - first.left) / 81);
        finish_job();
    }
}

TEST_F(PrintingTest, PaddingsPlaceTheFirstAndLastLines)
{
    struct row {
        const char *name;
        short vpages;
        short hpadding;
        short vpadding;
        int horzres;       /* dots across 203 mm */
        int vertres;       /* dots down 288 mm */
        int first_page[2]; /* tops of the first and the 66th line of the first virtual page */
        int last_page[2];  /* the same on the sheet's last virtual page */
    };
    const row rows[] = {
        /* The first line sits the horizontal padding (converted down) below the
         * slot's top; the 66 lines share the lowest slot less that inset twice. */
        /* name, vpages, hpadding, vpadding, dots across, down, first page, last page */
        /* (838 - 30) / 66 = 12.2424: line 66 at 21 + 65 x 12.2424 = 816.76 */
        {"one_up_hpadding_5", 1, 5, 1, 600, 850, {21, 817}, {21, 817}},
        /* Rows 6..416 and 425..844: 410 / 66 = 6.2121 a line in both */
        {"four_up_no_padding", 4, 0, 0, 600, 850, {6, 410}, {425, 829}},
        /* Rows 6..431 and 440..844: the lower bottom row sets 398 / 66 = 6.0303 */
        {"four_up_vpadding_5", 4, 1, 5, 600, 850, {9, 401}, {443, 835}},
        /* 31 x 30 per cm: rows 6..422 and 431..844, inset 15: 383 / 66 = 5.8030 */
        {"four_up_31_by_30_padded", 4, 5, 2, 620, 850, {21, 398}, {446, 823}},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        recording_reset();
        use_layout(&caps, r.vpages, r.hpadding, r.vpadding, r.horzres, r.vertres);
        start_job(9);
        std::string text = numbered_lines(66 * r.vpages);
        format_block(text.data(), static_cast<int>(text.size()), FALSE);
        format_block(nullptr, 0, TRUE);
        std::vector<drawn_text> texts = drawn_texts(finish_job());
        ASSERT_EQ(static_cast<int>(texts.size()), 66 * r.vpages);
        const drawn_text &last = texts.back();
        EXPECT_EQ(texts[0].y, r.first_page[0]);
        EXPECT_EQ(texts[65].y, r.first_page[1]);
        EXPECT_EQ(texts[66 * (r.vpages - 1)].y, r.last_page[0]);
        EXPECT_EQ(last.y, r.last_page[1]);
        EXPECT_EQ(last.text, "line " + std::to_string(66 * r.vpages));
        EXPECT_EQ(last.sheet, 1) << "every virtual page holds all 66 lines";
        EXPECT_LE(last.y + last.height, print_job.vpage_rects[2 * print_job.vpages - 2].bottom);
    }
}

} // namespace
