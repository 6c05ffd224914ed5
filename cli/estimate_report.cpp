/* Measuring a job without printing it, and reporting its totals. */
#include "cli/estimate_report.h"

#include "options/details_dialog.h"
#include "options/options.h"
#include "sources/file_list.h"
#include "sources/measure.h"

void report_estimate(HWND window, std::FILE *out)
{
    // The same first steps as a print job: count the files, zero the line totals, measure.
    file_count = file_list_count(&file_list);
    longest_line = 0;
    total_lines = 0;
    measure_files(window, &file_list);

    char virtual_text[HUNDREDTHS_TEXT_SIZE];
    char physical_text[HUNDREDTHS_TEXT_SIZE];
    int32_t per_sheet = layout_vpages_per_sheet();
    format_hundredths(vpage_hundredths, virtual_text);
    format_hundredths(vpage_hundredths / per_sheet, physical_text);
    std::fprintf(out, "%d files selected\n", static_cast<int>(file_count));
    std::fprintf(out, "%d total lines\n", static_cast<int>(total_lines));
    std::fprintf(out, "Longest line: %d characters\n", static_cast<int>(longest_line));
    std::fprintf(out, "Virtual pages: %d (%s)\n", static_cast<int>(virtual_pages), virtual_text);
    std::fprintf(out, "Physical pages: %d (%s)\n", static_cast<int>(physical_pages), physical_text);
    reset_job_totals();
}
