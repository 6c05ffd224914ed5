/* details_dialog.h: the Advanced print settings dialog, DETAILS_DIALOG.
 *
 * Opened from the Confirm dialog, it edits the numeric layout options (lines,
 * columns, margins, paddings, tab stop), the fill order and the truncation of
 * long lines, and shows the job's page estimate with two decimals. The estimate
 * re-reads the job's files only when the columns or the tab stop have changed
 * since the files were last measured through it.
 */
#ifndef QS_OPTIONS_DETAILS_DIALOG_H
#define QS_OPTIONS_DETAILS_DIALOG_H

#include <cstdint>

#include "platform/api/win16.h"

#define HUNDREDTHS_TEXT_SIZE 16 /* bytes of a text made by format_hundredths, terminator included */

/* The options the per-file counts were last measured with through this dialog.
 * It lives for the whole run, across openings of the dialog. */
struct last_estimate_record {
    short columns_per_vpage; /* columns per virtual page at the last re-measuring estimate */
    short tabstop;           /* tab stop, in columns, at the last re-measuring estimate */
    short first_use;         /* flag: set until the first estimate of the run takes the pair */
};

extern struct last_estimate_record last_estimate;

/* The dialog procedure; returns nonzero for a message it handled. */
BOOL DETAILS_DIALOG(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
/* Estimates the job (re-measuring when columns or tab stop changed since the
 * pair was taken) and shows virtual and physical pages with two decimals. */
void show_page_estimate(HWND dialog);
/* Writes hundredths as whole part, point and two decimals ("12.34"); a negative
 * count gets a leading minus sign. */
void format_hundredths(int32_t hundredths, char (&text)[HUNDREDTHS_TEXT_SIZE]);

#endif
