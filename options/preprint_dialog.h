/* preprint_dialog.h: the Confirm print settings dialog, PREPRINT_DIALOG.
 *
 * Shown before every print job unless skip_confirm is on, and by the Print
 * settings command; shows the job's files and estimates and changes the options
 * used most. Its Cancel sets job_cancelled, which the print job reads.
 */
#ifndef QS_OPTIONS_PREPRINT_DIALOG_H
#define QS_OPTIONS_PREPRINT_DIALOG_H

#include "platform/api/win16.h"

extern short job_cancelled; /* set by Cancel, cleared when the dialog opens */

/* The dialog procedure; returns nonzero for a message it handled. */
BOOL PREPRINT_DIALOG(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

#endif
