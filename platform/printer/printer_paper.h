/* printer_paper.h: the paper sizes the printer knows (printer_paper.cpp).
 *
 * Five sizes have a DEVMODE number of their own (DMPAPER_A4 ...); every other size
 * is DMPAPER_USER with its width and length, as Windows carries a size of its own.
 * Names come from libpaper, the paper library Debian's programs share, which also
 * says the system's paper (PAPERSIZE, the file PAPERCONF names, /etc/papersize);
 * only where it says nothing is the locale's LC_PAPER taken.
 */
#ifndef QS_PLATFORM_PRINTER_PAPER_H
#define QS_PLATFORM_PRINTER_PAPER_H

#include <string>
#include <vector>

/* A paper size the printer knows by number. */
struct paper_size {
    short id;            /* DMPAPER_..., DMPAPER_USER for a size of its own */
    const char *name;    /* "A4", "Letter", ..., "Custom" */
    double width_mm;     /* portrait width */
    double height_mm;    /* portrait height */
};

/* A sheet size as a DEVMODE holds it. */
struct sheet_size {
    short id = 0;              /* DMPAPER_...; DMPAPER_USER: the size below */
    double width_mm = 0;       /* portrait, mm (also filled for a numbered size) */
    double height_mm = 0;
};

/* The size with this id, or null when it is not one of A3, A4, A5, Letter, Legal. */
const paper_size *paper_by_id(short id);
/* The sheet of width by height mm (portrait): a numbered size when it is one, within
 * a millimetre, else DMPAPER_USER. */
sheet_size sheet_of_size(double width_mm, double height_mm);
/* The size libpaper knows by name (case ignored), or WIDTHxHEIGHTmm (whole or decimal
 * millimetres, 10 to 2000 each); false when the name gives none. */
bool paper_named(const std::string &name, sheet_size *size);
/* The names libpaper knows, in its order. */
std::vector<std::string> paper_names();
/* The system's paper: libpaper's (PAPERSIZE, PAPERCONF, /etc/papersize), else the
 * locale's. */
sheet_size system_paper();
/* The paper of the user's locale (LC_PAPER): Letter when it is 216 x 279 mm, else A4. */
short default_paper_size();

#endif
