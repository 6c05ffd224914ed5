/* printer_paper.h: the paper sizes the printer knows (printer_paper.cpp).
 *
 * Five sizes, each with the media name CUPS knows it by; anything else a DEVMODE
 * asks for is printed on A4.
 */
#ifndef QS_PLATFORM_PRINTER_PAPER_H
#define QS_PLATFORM_PRINTER_PAPER_H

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

#endif
