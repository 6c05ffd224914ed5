/* The job totals and the page estimates drawn from the per-file counts. */
#include <cstdint>

#include "options/options.h"
#include "sources/measure.h"

int32_t file_count = 0;
int32_t total_lines = 0;
int32_t longest_line = 0;
int32_t virtual_pages = 0;
int32_t physical_pages = 0;
int32_t vpage_hundredths = 0;
int32_t file_print_lines[FILE_LIST_SLOTS] = {};
int32_t measured_files = 0;

static int32_t held_in_32_bits(int64_t value)
{
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

/* A hand-edited preferences file can hold 0 or negative values; dividing by
 * them would fault, so the estimates take them as 1. */
static int32_t lines_per_vpage_divisor(void)
{
    return options.lines_per_vpage < 1 ? 1 : options.lines_per_vpage;
}

int32_t round_up_to_hundreds(int32_t value)
{
    if (value <= 0)
        return value;
    return held_in_32_bits((static_cast<int64_t>(value) + 99) / 100 * 100);
}

int32_t file_share_hundredths(int32_t print_lines)
{
    return held_in_32_bits(static_cast<int64_t>(print_lines) * 100 / lines_per_vpage_divisor());
}

int32_t file_virtual_pages(int32_t print_lines)
{
    return held_in_32_bits(static_cast<int64_t>(print_lines) / lines_per_vpage_divisor() + 1);
}

void estimate_physical_pages(void)
{
    int32_t per_sheet = layout_vpages_per_sheet();
    /* Dividing before rounding up loses the fraction: 401 hundredths at 4 per sheet is one sheet. */
    int32_t sheets = round_up_to_hundreds(vpage_hundredths / per_sheet) / 100;
    physical_pages = sheets < 1 ? 1 : sheets;
}

static void quick_estimate(void)
{
    vpage_hundredths = 0;
    virtual_pages = 0;
    for (int32_t entry = 0; entry < measured_files && entry < FILE_LIST_SLOTS; entry++) {
        int64_t hundredths = static_cast<int64_t>(round_up_to_hundreds(vpage_hundredths)) +
                             file_share_hundredths(file_print_lines[entry]);
        vpage_hundredths = held_in_32_bits(hundredths);
        virtual_pages = held_in_32_bits(static_cast<int64_t>(virtual_pages) + file_virtual_pages(file_print_lines[entry]));
    }
    estimate_physical_pages();
}

void estimate_pages(HWND window, BOOL remeasure)
{
    if (remeasure)
        measure_files(window, &file_list);
    else
        quick_estimate();
}

void reset_job_totals(void)
{
    file_count = 0;
    total_lines = 0;
    virtual_pages = 0;
    measured_files = 0;
}
