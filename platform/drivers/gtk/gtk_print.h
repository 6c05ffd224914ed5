/* gtk_print.h: the Print and Print Setup dialogs as GTK's print dialogs.
 *
 * The Print dialog (GtkPrintUnixDialog) offers the CUPS queues GTK finds and
 * "Print to File" as PDF or PostScript, with the page range; the Print Setup
 * dialog (GtkPageSetupUnixDialog) the paper and its orientation. The answer goes
 * back to PrintDlg, which makes the printer device context for the choice. A
 * printer that fails later tells the user in a message box of its own.
 */
#ifndef QS_PLATFORM_GTK_PRINT_H
#define QS_PLATFORM_GTK_PRINT_H

#include "platform/commdlg/print_driver.h"

/* Shows the dialog the request asks for and returns what the user chose; cancel when closed. */
print_answer gui_answer_print_dialog(const print_request &request);
/* Shows a printer failure (text, in the printer's words) in a message box over the
 * front window; the job goes on as the printer left it. */
void gui_report_printer_failure(const char *text);

#endif
