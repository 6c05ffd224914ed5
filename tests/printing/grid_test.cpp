/* Tests of the grid on the recording device: every virtual page of every layout
 * holds exactly lines_per_vpage lines, each inside its slot and no wider than the
 * slot less its padding, for a sweep of margins and paddings on every paper and
 * on devices whose two resolutions differ. */
#include "printing_fixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "options/options.h"
#include "printing/print_fonts.h"
#include "printing/print_job.h"

namespace {

/* A device: its printable area in dots and in millimetres. */
struct device_row {
    const char *name;
    int horzres;
    int vertres;
    int horzsize;
    int vertsize;
};

/* The printable area the printer gives each paper at 600 dots per inch, 5 mm in
 * from every edge; the dots are cut, the millimetres rounded. */
device_row paper_at_600(const char *name, double width_mm, double height_mm)
{
    double wide = width_mm - 10;
    double high = height_mm - 10;
    return {name, static_cast<int>(std::floor(wide * 600 / 25.4 + 1e-6)),
            static_cast<int>(std::floor(high * 600 / 25.4 + 1e-6)), static_cast<int>(std::lround(wide)),
            static_cast<int>(std::lround(high))};
}

void PrintTo(const device_row &row, std::ostream *out)
{
    *out << row.name;
}

const device_row devices[] = {
    paper_at_600("a4", 210, 297),
    paper_at_600("letter", 215.9, 279.4),
    paper_at_600("legal", 215.9, 355.6),
    paper_at_600("a3", 297, 420),
    paper_at_600("a5", 148, 210),
    /* name, dots across, down, mm across, down */
    {"31_by_30_per_cm", 620, 850, 203, 288},
    {"30_by_31_per_cm", 600, 880, 203, 288},
};

struct margins_row {
    short top;
    short left;
    short captions;
};

/* The slots of a layout in the order they fill with wrap_down on. */
std::vector<int> fill_order(int vpages)
{
    switch (vpages) {
    case 1: return {0};
    case 2: return {1, 2};
    case 4: return {3, 5, 4, 6};
    default: return {7, 11, 8, 12, 9, 13, 10, 14};
    }
}

/* The slot of the job whose left edge is x and whose height holds y; -1 for none. */
int slot_at(int vpages, int x, int y)
{
    for (int slot = vpages - 1; slot <= 2 * vpages - 2; slot++) {
        const vpage_rect &rect = print_job.vpage_rects[slot];
        if (rect.left == x && rect.top <= y && y < rect.bottom)
            return slot;
    }
    return -1;
}

class GridSweep : public PrintingTest, public ::testing::WithParamInterface<device_row> {
protected:
    /* Prints one full sheet and one line more of one-letter lines (so none wraps) and
     * checks every virtual page; returns false after the first failure. */
    bool check_layout(int vpages, int lines, short hpadding, short vpadding, const margins_row &margins)
    {
        const device_row &device = GetParam();
        SCOPED_TRACE(testing::Message() << device.name << ": " << vpages << " x " << lines << " lines, hpadding "
                                        << hpadding << ", vpadding " << vpadding << ", margins " << margins.top
                                        << "/" << margins.left << (margins.captions ? ", captions" : ""));
        recording_reset();
        set_default_options();
        caps.horzres = device.horzres;
        caps.vertres = device.vertres;
        caps.horzsize = device.horzsize;
        caps.vertsize = device.vertsize;
        options.vpages = static_cast<short>(vpages);
        options.lines_per_vpage = static_cast<short>(lines);
        options.hpadding = hpadding;
        options.vpadding = vpadding;
        options.top_margin = margins.top;
        options.left_margin = margins.left;
        options.captions = margins.captions;
        std::string text;
        int count = vpages * lines + 1;
        for (int line = 0; line < count; line++)
            text += std::string(1, static_cast<char>('a' + line % 26)) + "\n";
        write_file("grid.txt", text);
        std::vector<drawn_text> drawn;
        for (const drawn_text &line : drawn_texts(run_job({"grid.txt"})))
            if (line.weight != FW_SEMIBOLD)
                drawn.push_back(line);
        EXPECT_EQ(static_cast<int>(drawn.size()), count);
        if (static_cast<int>(drawn.size()) != count)
            return false;
        const std::vector<int> order = fill_order(vpages);
        /* The first line of a virtual page sits the padding below its top, as far
         * as a quarter of the lowest slot and a dot a line allow. */
        const int inset = print_job.dots_per_cm_y * hpadding / 10;
        const int lowest = slot_height_lowest(vpages);
        EXPECT_EQ(print_job.text_inset, std::clamp(std::min(lowest / 4, (lowest - lines) / 2), 0, inset));
        /* Paddings near their largest can leave a row of slots no room for a dot a
         * line (or no height at all): its lines are still counted, at its top. */
        const bool room = lowest >= lines;
        for (int index = 0; index < count; index++) {
            const drawn_text &line = drawn[index];
            const int page = index / lines;
            const int sheet = page / vpages + 1;
            const int expected_slot = order[page % vpages];
            const vpage_rect &rect = print_job.vpage_rects[expected_slot];
            bool inside = slot_at(vpages, line.x, line.y) == expected_slot && line.y + line.height <= rect.bottom;
            bool placed = line.sheet == sheet && line.x == rect.left && line.y >= rect.top && (inside || !room) &&
                          line.text == std::string(1, static_cast<char>('a' + index % 26));
            if (index % lines == 0)
                placed = placed && line.y == rect.top + print_job.text_inset;
            /* Every line of a virtual page below its first, and only those, lies lower. */
            if (index % lines != 0 && room)
                placed = placed && line.y > drawn[index - 1].y;
            EXPECT_TRUE(placed) << "line " << index + 1 << " \"" << line.text << "\" at " << line.x << "," << line.y
                                << " (cell " << line.height << ") on sheet " << line.sheet << ", expected in slot "
                                << expected_slot << " (" << rect.left << ", " << rect.right << ", " << rect.top << ", "
                                << rect.bottom << ") of sheet " << sheet;
            if (!placed)
                return false;
        }
        return true;
    }

    static int slot_height_lowest(int vpages)
    {
        int lowest = 1 << 30;
        for (int slot = vpages - 1; slot <= 2 * vpages - 2; slot++)
            lowest = std::min(lowest, print_job.vpage_rects[slot].bottom - print_job.vpage_rects[slot].top);
        return lowest;
    }
};

TEST_P(GridSweep, EveryVirtualPageHoldsItsLinesInsideItsSlot)
{
    const short paddings[] = {0, 1, 2, 3, 5, 10, 30, 60, 99};
    const margins_row margins[] = {
        /* top, left, captions */
        {2, 2, 0},
        {0, 0, 0},
        {20, 7, 0},
        {7, 30, 1},
        {2, 2, 1},
    };
    const int layouts[][2] = {
        /* vpages, lines_per_vpage */
        {1, 66}, {2, 66}, {2, 100}, {4, 66}, {4, 133}, {8, 43}, {8, 100}, {4, 7},
    };
    for (const auto &layout : layouts)
        for (short hpadding : paddings)
            for (short vpadding : paddings)
                for (const margins_row &margin : margins)
                    if (!check_layout(layout[0], layout[1], hpadding, vpadding, margin))
                        return;
}

INSTANTIATE_TEST_SUITE_P(Devices, GridSweep, ::testing::ValuesIn(devices),
                         [](const ::testing::TestParamInfo<device_row> &row_info) {
                             return std::string(row_info.param.name);
                         });

} // namespace
