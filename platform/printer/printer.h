/* printer.h: the printer as the rest of the platform makes it (printer_dc.cpp):
 * PDF through the platform's own PDF writer (pdf_device.cpp), PostScript through
 * a cairo surface (postscript_device.cpp), both at 600 dots per inch on the sheet
 * and output of a printer_port (printer_port.h).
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
 * file as it was. Failures are reported through printer_last_error and, as they
 * happen, to the failure report a front end sets.
 */
#ifndef QS_PLATFORM_PRINTER_H
#define QS_PLATFORM_PRINTER_H

#include "platform/api/win16.h"
#include "platform/printer/printer_paper.h"

#include <string>
#include <vector>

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
    double paper_width_mm = 0;             /* with DMPAPER_USER: the sheet, portrait */
    double paper_height_mm = 0;
    short orientation = DMORIENT_PORTRAIT; /* DMORIENT_... */
    short copies = 0;                      /* a queue's copies; 0: the queue's own */
    short duplex = 0;                      /* DMDUP_... for a queue; 0: the queue's own */
    std::vector<std::string> job_options;  /* NAME=VALUE for a queue's job, as lp -o takes them */
};

/* The job a queue took last. */
struct printer_job {
    std::string queue;   /* empty when no job was sent yet */
    int id = 0;          /* the request's number on the server */
};

/* A printer device context; null when it cannot be made (printer_last_error says why). */
HDC printer_dc_create(const printer_settings &settings);
/* What the last failing printer call met, in words; empty when nothing failed yet. */
const char *printer_last_error();
/* Sets the text printer_last_error gives and hands it to the failure report, if
 * one is set (the platform's own use). */
void printer_set_error(const std::string &text);
/* Who is told of each printer failure as it happens, in words. */
typedef void (*printer_failure_report)(const char *text);
/* Has report told of every printer failure from now on; null tells no one. A
 * program leaves a failing printer to report itself: a front end with a desktop
 * sets this, one that reads printer_last_error after the job does not. */
void printer_set_failure_report(printer_failure_report report);
/* The job a queue took last in this run; queue empty when none was sent. */
printer_job printer_last_job();
/* Records the job a queue took (the platform's own use). */
void printer_set_last_job(const printer_job &job);

#endif
