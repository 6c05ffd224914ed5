/* printer_port.h: the printer's side of a document (printer_port.cpp): the
 * sheet, the caps and the output, shared by the PostScript and the PDF device.
 */
#ifndef QS_PLATFORM_PRINTER_PORT_H
#define QS_PLATFORM_PRINTER_PORT_H

#include "platform/printer/printer.h"
#include "platform/printer/replacing_file.h"

#include <cstddef>
#include <string>

/* The resolution of both printer devices, in dots per inch across and down. */
constexpr int printer_dpi = 600;

/* A length in mm as PostScript and PDF points. */
inline double points_of_mm(double mm) { return mm * 72.0 / 25.4; }

/* The sheet as a printer sees it: its size and the unreachable margins, in mm. */
struct sheet_geometry {
    double width = 210;
    double height = 297;
    double left = 5;
    double right = 5;
    double top = 5;
    double bottom = 5;
};

/* The printer's side of a document, whichever device draws it (cairo for
 * PostScript, the PDF writer for PDF files and queues): the sheet and the caps,
 * and the output that StartDoc opens, the device writes, and EndDoc closes and
 * sends to a queue. A chosen file is written as a new file beside it
 * (replacing_file.h) that takes its name only when finish() has it whole on the
 * disk; discard(), a failure or a terminating signal leave the file as it was. */
class printer_port {
public:
    printer_port(const printer_settings &settings, const paper_size &paper);
    ~printer_port();
    printer_port(const printer_port &) = delete;
    printer_port &operator=(const printer_port &) = delete;

    /* GetDeviceCaps of the printer; 0 for an index it does not know. */
    int caps(int index) const;
    /* The sheet and its margins, in mm, turned as the orientation asks. */
    const sheet_geometry &sheet() const { return sheet_; }
    const printer_settings &settings() const { return settings_; }
    /* Opens the output for a new document; false with printer_last_error set. */
    bool open();
    /* Writes bytes to the open output; false when they could not all be written. */
    bool write(const void *data, size_t length);
    /* The errno of the last failed write or close, 0 when none failed. */
    int write_error() const { return write_errno_; }
    /* Closes a finished document's output and sends a queue's file to CUPS under the
     * title (not when it has no pages); 1, or -1 with printer_last_error set. */
    int finish(const std::string &title, int pages);
    /* Closes the output; an unfinished document's new file is removed, as a spooler
     * drops an aborted job, and the chosen file keeps what it held. */
    void discard();
    /* The output as the user knows it: the file, "standard output" or "queue NAME". */
    std::string target_name() const;

private:
    printer_settings settings_;
    paper_size paper_;
    sheet_geometry sheet_;
    std::string path_;          /* a queue's temporary file, removed when the document ends; else empty */
    int spool_removal_ = -1;    /* that file's entry among the files removed on signals */
    replacing_file file_;       /* a chosen file: the new document beside it until it is whole */
    int output_fd_ = -1;
    int write_errno_ = 0;
};

#endif
