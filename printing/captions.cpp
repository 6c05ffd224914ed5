/* The caption of a printed sheet, in the band below the print area. */
#include "printing/captions.h"

#include "options/options.h"
#include "printing/job_text.h"
#include "printing/print_fonts.h"
#include "printing/print_job.h"
#include "sources/measure.h"

void print_caption(void)
{
    HDC dc = print_job.printer_dc;
    select_caption_font(dc);
    /* The name comes first but is the part that gives way, so that a deep path
     * still leaves the sheet number, line count and time readable. */
    char details[CAPTION_TEXT_SIZE];
    wsprintf(details, ": Page %d/%d  %d actual lines   Printed at %s", print_job.sheet_number,
             print_job.sheet_total, total_lines, print_job.printed_at);
    char caption[CAPTION_TEXT_SIZE];
    int length = join_cut_head(caption, CAPTION_TEXT_SIZE, print_job.job_title, details);
    int band = print_job.page_height - print_job.area_bottom;
    if (options.caption_comments[0] != '\0') {
        TextOut(dc, print_job.area_left, print_job.area_bottom + band / 3, caption, length);
        TextOut(dc, print_job.area_left, print_job.area_bottom + (2 * band) / 3, options.caption_comments,
                lstrlen(options.caption_comments));
    } else {
        TextOut(dc, print_job.area_left, print_job.area_bottom + band / 2, caption, length);
    }
    select_body_font(dc);
}
