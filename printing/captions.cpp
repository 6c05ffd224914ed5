/* The caption of a printed sheet, in the band below the print area. */
#include "printing/captions.h"

#include "options/options.h"
#include "printing/job_text.h"
#include "printing/print_fonts.h"
#include "printing/print_job.h"
#include "sources/measure.h"

static long text_width(HDC dc, const char *text, int length)
{
    long width = 0;
    for (int at = 0; at < length;) {
        int next = next_char_offset(text, at);
        width += print_char_width(dc, text + at, next - at);
        at = next;
    }
    return width;
}

/* Cuts text[0..length) at its end, at whole characters, to at most limit dots;
 * returns the length kept. */
static int cut_to_width(HDC dc, char *text, int length, long limit)
{
    long width = 0;
    int kept = 0;
    while (kept < length) {
        int next = next_char_offset(text, kept);
        width += print_char_width(dc, text + kept, next - kept);
        if (width > limit)
            break;
        kept = next;
    }
    text[kept] = '\0';
    return kept;
}

/* Builds into caption the title, then the details, within limit dots: a title too
 * wide loses its front to an ellipsis, so the file's name and the details stay;
 * details too wide for the limit alone are cut at their end. Returns the length. */
static int fit_caption(HDC dc, char *caption, const char *title, const char *details, long limit)
{
    int length = join_cut_front(caption, CAPTION_TEXT_SIZE, title, details);
    long width = text_width(dc, caption, length);
    if (width <= limit)
        return length;
    int details_length = lstrlen(details);
    long room = limit - text_width(dc, details, details_length) - text_width(dc, TEXT_ELLIPSIS, TEXT_ELLIPSIS_BYTES);
    /* The end of the title that fits the room before the details, whole characters. */
    int title_length = length - details_length;
    int start = 0;
    long title_width = text_width(dc, caption, title_length);
    while (start < title_length && title_width > room) {
        int next = next_char_offset(caption, start);
        title_width -= print_char_width(dc, caption + start, next - start);
        start = next;
    }
    int at = 0;
    if (start < title_length && room > 0) {
        char kept[CAPTION_TEXT_SIZE];
        int kept_length = title_length - start;
        for (int index = 0; index < kept_length; index++)
            kept[index] = caption[start + index];
        for (int index = 0; index < TEXT_ELLIPSIS_BYTES; index++)
            caption[at++] = TEXT_ELLIPSIS[index];
        for (int index = 0; index < kept_length; index++)
            caption[at++] = kept[index];
    }
    for (int index = 0; index < details_length && at < CAPTION_TEXT_SIZE - 1; index++)
        caption[at++] = details[index];
    caption[at] = '\0';
    return cut_to_width(dc, caption, at, limit);
}

void print_caption(void)
{
    HDC dc = print_job.printer_dc;
    select_caption_font(dc);
    char details[CAPTION_TEXT_SIZE];
    wsprintf(details, ": Page %d/%d  %d actual lines   Printed at %s", print_job.sheet_number,
             print_job.sheet_total, total_lines, print_job.printed_at);
    /* The caption keeps to the print area's width, measured in the caption font. */
    long limit = print_job.area_right - print_job.area_left;
    char caption[CAPTION_TEXT_SIZE];
    int length = fit_caption(dc, caption, print_job.job_title, details, limit);
    int band = print_job.page_height - print_job.area_bottom;
    if (options.caption_comments[0] != '\0') {
        char comments[OPTION_TEXT_SIZE];
        lstrcpy(comments, options.caption_comments);
        int comments_length = cut_to_width(dc, comments, lstrlen(comments), limit);
        TextOut(dc, print_job.area_left, print_job.area_bottom + band / 3, caption, length);
        TextOut(dc, print_job.area_left, print_job.area_bottom + (2 * band) / 3, comments, comments_length);
    } else {
        TextOut(dc, print_job.area_left, print_job.area_bottom + band / 2, caption, length);
    }
    select_body_font(dc);
}
