/* print_driver.h: how a driver answers the Print and Print Setup dialogs.
 *
 * PrintDlg lives in the platform's core: it reads the PRINTDLG record and its
 * DEVMODE and DEVNAMES blocks into a print_request, asks the installed driver for
 * a print_answer, and then writes the answer back (page range, DEVMODE, DEVNAMES)
 * and makes the device context. A driver only answers: the headless driver from
 * its queue of scripted answers (headless_print.h), the GTK driver from the user.
 */
#ifndef QS_PLATFORM_PRINT_DRIVER_H
#define QS_PLATFORM_PRINT_DRIVER_H

#include "platform/recording/recording_device.h"
#include "platform/api/win16.h"

#include <optional>
#include <string>
#include <vector>

/* Where a job is printed. */
enum class print_target_kind {
    recording,   /* the recording device of the tests */
    pdf_file,    /* "Print to file" as PDF, the embedded default printer */
    ps_file,     /* "Print to file" as PostScript */
    cups_queue,  /* a CUPS queue */
};

struct print_target {
    print_target_kind kind = print_target_kind::pdf_file;
    std::string name;       /* pdf_file, ps_file: the file path ("-" is standard output); cups_queue: the queue */
    recording_caps caps;    /* recording: the device's capabilities for a portrait sheet; landscape
                               swaps the two directions, as a printer turning its paper would */
};

/* What a dialog opens with, read from the PRINTDLG record. */
struct print_request {
    bool setup = false;          /* the Print Setup dialog (PD_PRINTSETUP) rather than Print */
    DWORD flags = 0;             /* PD_... on entry */
    WORD from_page = 0;          /* nFromPage, nToPage, nMinPage, nMaxPage on entry */
    WORD to_page = 0;
    WORD min_page = 0;
    WORD max_page = 0;
    short orientation = 0;       /* DMORIENT_... of the DEVMODE on entry, 0 when there was none */
    short paper = 0;             /* DMPAPER_... of the DEVMODE on entry, 0 when there was none */
    short paper_width = 0;       /* with DMPAPER_USER: the size, tenths of a millimetre, portrait */
    short paper_length = 0;
    short copies = 0;            /* dmCopies of the DEVMODE on entry, 0 when it held none */
    short duplex = 0;            /* DMDUP_... of the DEVMODE on entry, 0 when it held none */
    std::optional<print_target> printer; /* the printer of the DEVNAMES on entry, if any */
};

/* How the user left the dialog. */
struct print_answer {
    bool cancel = false;                  /* Cancel: PrintDlg returns 0 */
    std::optional<print_target> target;   /* the printer chosen; none keeps the one the dialog opened
                                             on (from DEVNAMES), or else the embedded default */
    bool all_pages = false;               /* Print dialog: "All pages" instead of a range */
    WORD from_page = 0;                   /* Print dialog range; 0 keeps what the dialog opened with */
    WORD to_page = 0;
    short paper = 0;                      /* DMPAPER_...; 0 keeps the DEVMODE's, else the printer's own
                                             (a queue's default media, the system paper for a file) */
    short paper_width = 0;                /* with DMPAPER_USER: the size, tenths of a millimetre, portrait */
    short paper_length = 0;
    short orientation = 0;                /* DMORIENT_...; 0 keeps what the dialog opened with */
    short copies = 0;                     /* copies of the document; 0 keeps the DEVMODE's, else the
                                             queue's own (its defaults and the user's lpoptions) */
    short duplex = 0;                     /* DMDUP_...; 0 keeps the DEVMODE's, else the queue's own */
    std::vector<std::string> job_options; /* NAME=VALUE options for a queue's job, as lp -o takes them */
};

/* A driver's answer to one Print or Print Setup dialog. */
typedef print_answer (*print_dialog_driver)(const print_request &request);

/* Installs the driver that answers the dialogs (the executable does at start-up:
 * headless_install or the GTK driver); PrintDlg with none installed stops the run. */
void set_print_dialog_driver(print_dialog_driver driver);

#endif
