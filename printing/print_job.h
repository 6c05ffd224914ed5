/* print_job.h: the print job, and the record of the job that is running.
 *
 * process_files turns a file list into one printed document: it measures the
 * files, lets the user confirm the options, asks for a printer and a page range,
 * counts the sheets the text needs, prints every file into the virtual pages and
 * ends the document. The record print_job holds the job's device, metrics,
 * geometry and position; the sheet layout, line output and captions read and
 * advance it. Distances are device dots of printer_dc (origin at the top left of
 * the printable area, y downwards); counts are 32-bit.
 */
#ifndef QS_PRINTING_PRINT_JOB_H
#define QS_PRINTING_PRINT_JOB_H

#include <cstdint>

#include "platform/api/win16.h"
#include "sources/file_list.h"

#define JOB_TEXT_SIZE 120   /* bytes of job_title and printed_at, terminator included */
#define DOCUMENT_NAME_SIZE 4112 /* bytes of the document's name: a whole path and "+N" */
#define VPAGE_SLOTS 15      /* slots of the four layouts: 1 + 2 + 4 + 8 */

/* One virtual page of a sheet, in dots. */
struct vpage_rect {
    int left;    /* x of the left edge */
    int right;   /* x of the right edge */
    int top;     /* y of the top edge */
    int bottom;  /* y of the bottom edge */
};

struct print_job_record {
    char job_title[JOB_TEXT_SIZE];  /* the name captions and status texts show; a long one loses its front */
    char document_name[DOCUMENT_NAME_SIZE]; /* the job's whole title, given to StartDoc */
    char printed_at[JOB_TEXT_SIZE]; /* local time the job started, "%d/%m/%y %H:%M" */
    PRINTDLG print_dialog;          /* what PrintDlg was given; holds the device mode and names handles */
    DOCINFO doc_info;               /* what StartDoc was given */
    HDC printer_dc;                 /* the printer device context of the job */
    short range_chosen;             /* the Print dialog named a range (PD_PAGENUMS), not All */
    int32_t first_page;             /* first sheet of the page range */
    int32_t last_page;              /* last sheet of the page range; INT32_MAX: to the job's last */
    int page_width;                 /* printable width, dots */
    int page_height;                /* printable height, dots */
    int dots_per_cm_x;              /* dots per whole centimetre across */
    int dots_per_cm_y;              /* dots per whole centimetre down */
    int area_left;                  /* print area inside the margins, dots */
    int area_right;
    int area_top;
    int area_bottom;
    struct vpage_rect vpage_rects[VPAGE_SLOTS]; /* the virtual pages of all four layouts */
    int vpages;                     /* virtual pages per sheet of this job's layout: 1, 2, 4 or 8 */
    int vpage_slot;                 /* slot of vpage_rects the text currently goes into */
    int text_inset;                 /* from a slot's top to its first line's top, dots */
    float line_pitch;               /* from one line's top to the next one's, dots */
    int line_x;                     /* left end of the next line, dots */
    int line_y;                     /* top of the next line's cell, dots */
    float line_y_exact;             /* line_y before rounding, dots */
    int32_t sheet_number;           /* current sheet, from 1, counted whether printed or not */
    int32_t line_number;            /* number of the next line of the current file */
    int32_t sheet_total;            /* sheets the job's text needs, counted before the document starts */
    short sheet_open;               /* a sheet has been begun with StartPage and not yet ended */
    int32_t vpage_lines;            /* lines laid out on the current virtual page */
    short vpage_due;                /* the next line goes to the next virtual page */
    short layout_only;              /* the sheets are being counted: nothing reaches the device */
};

extern struct print_job_record print_job;
extern short job_active; /* set while a document is started and not yet ended */
/* Set by a front end that shows how many sheets the job really prints while it
 * prints; captions need that number anyway. Only then are the sheets counted
 * before the document starts, which costs a second layout of the text. */
extern short job_counts_sheets;

/* Prints the files of list as one job (clipboard: the only file holds clipboard text);
 * every failure is reported to the user and the job given up or continued. */
void process_files(HWND window, const struct file_list_record *list, BOOL clipboard);
/* Runs the printer dialogs, sets up device, layout and fonts, counts the sheets of the
 * files of list and starts the document at sheet 1; returns 1, or 0 when cancelled. */
int start_print_job(HWND window, const char *title, const struct file_list_record *list, BOOL clipboard);
/* Ends the open sheet and the document and releases device, handles and fonts; returns 1,
 * or 0 when no job was active. */
int end_print_job(void);
/* Returns 1 when the layout asks for landscape paper (2 or 8 virtual pages of fewer than
 * 100 lines); else 0. Reads only the options. */
int landscape_wanted(void);

#endif
