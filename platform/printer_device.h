/* printer_device.h: the printer: PDF through the platform's own PDF writer
 * (device_pdf.cpp), PostScript through a cairo surface, at 600 dots per inch.
 *
 * The device context draws on the printable area of the chosen paper: the origin is
 * the area's top left, one unit is one dot of 1/600 inch. For a file the printable
 * area is the sheet less 5 mm on every side, which is what a typical office printer
 * can reach (its grippers and rollers hold the edges), so a layout that fits here
 * fits when the PDF is printed at actual size. For a CUPS queue it is the imageable
 * area of the queue's default media, or the file rule when the queue does not say.
 * StartDoc opens the output (a new file beside the chosen one, or a private
 * temporary PDF for a queue), StartPage and EndPage make pages, EndDoc finishes it:
 * the new file replaces the chosen one only then, whole and on the disk, and a
 * queue's file goes to CUPS. A failed or interrupted document leaves the chosen
 * file as it was. Failures are reported through printer_last_error.
 */
#ifndef QS_PLATFORM_PRINTER_DEVICE_H
#define QS_PLATFORM_PRINTER_DEVICE_H

#include "platform/replacing_file.h"
#include "platform/win16.h"

#include <cstddef>
#include <memory>
#include <string>

class gdi_device;

/* Where the printer's document goes. */
enum class printer_output {
    pdf_file,    /* a PDF file; the path "-" is standard output */
    ps_file,     /* a PostScript file */
    cups_queue,  /* a CUPS queue, through a temporary PDF */
};

/* What a printer device context is made for. */
struct printer_settings {
    printer_output output = printer_output::pdf_file;
    std::string name;                      /* the file path, or the queue */
    short paper = DMPAPER_A4;              /* DMPAPER_...; an unknown size is taken as A4 */
    short orientation = DMORIENT_PORTRAIT; /* DMORIENT_... */
};

/* A paper size the printer knows. */
struct paper_size {
    short id;            /* DMPAPER_... */
    const char *name;    /* "A4", "Letter", ... */
    double width_mm;     /* portrait width */
    double height_mm;    /* portrait height */
    const char *pwg;     /* the media name CUPS knows it by */
};

/* The size with this id, or null when it is not one of A3, A4, A5, Letter, Legal. */
const paper_size *paper_by_id(short id);
/* The paper of the user's locale (LC_PAPER): Letter when it is 216 x 279 mm, else A4. */
short default_paper_size();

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
 * sends to a queue. */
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

/* The PDF device of a printer context (device_pdf.cpp): draws PDF itself and
 * writes it through output. */
std::unique_ptr<gdi_device> pdf_device_create(std::unique_ptr<printer_port> output);

/* A printer device context; null when it cannot be made (printer_last_error says why). */
HDC printer_dc_create(const printer_settings &settings);
/* What the last failing printer call met, in words; empty when nothing failed yet. */
const char *printer_last_error();
/* Sets the text printer_last_error gives (the platform's own use). */
void printer_set_error(const std::string &text);

#endif
